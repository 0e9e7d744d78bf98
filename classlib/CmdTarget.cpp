// Message-map search and handler calls for every command target.
#include "CmdTarget.h"

const MessageMap* CCmdTarget::GetThisMessageMap()
{
    // Holds only the end marker, so a bare CCmdTarget handles nothing. The null base-map getter
    // ends every chain here.
    static const MessageMapEntry entries[] = {
        {0, 0, 0, 0, HandlerShape::End, MessageHandler()},
    };
    static const MessageMap map = {nullptr, entries};
    return &map;
}

const MessageMap* CCmdTarget::GetMessageMap() const
{
    return GetThisMessageMap();
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code)
{
    // A command is matched as WM_COMMAND with its notification code, and its handler gets zero for
    // both wParam and lParam.
    const MessageMapEntry* entry =
        FindEntry(GetMessageMap(), WM_COMMAND, static_cast<UINT>(code), id);
    if (entry == nullptr)
        return FALSE;
    CallHandler(this, *entry, 0, 0);
    return TRUE;
}

const MessageMapEntry* CCmdTarget::FindEntry(const MessageMap* map, UINT message, UINT code,
    UINT id)
{
    // The class's own map comes first, then each base map until a map has no getter.
    for (; map != nullptr; map = map->getBaseMap != nullptr ? map->getBaseMap() : nullptr) {
        for (const MessageMapEntry* entry = map->entries; entry->shape != HandlerShape::End;
             ++entry) {
            // Id ranges include both ends, and the first match wins, so a derived class's entry
            // hides its base's.
            if (entry->message == message && entry->code == code && entry->firstId <= id
                && id <= entry->lastId)
                return entry;
        }
    }
    return nullptr;
}

LRESULT CCmdTarget::CallHandler(CCmdTarget* target, const MessageMapEntry& entry,
    WPARAM wParam, LPARAM lParam)
{
    const MessageHandler& handler = entry.handler;
    // A Cursor handle is returned cast to LRESULT, and End yields 0.
    switch (entry.shape) {
    case HandlerShape::Void:
        (target->*handler.voidHandler)();
        return 0;
    case HandlerShape::Cursor:
        return reinterpret_cast<LRESULT>((target->*handler.cursorHandler)());
    case HandlerShape::Raw:
        return (target->*handler.rawHandler)(wParam, lParam);
    case HandlerShape::End:
        break;
    }
    return 0;
}
