// An object that takes commands through its message map, searched class by class up the chain.
#pragma once

#include "MessageMap.h"
#include "Object.h"

class CCmdTarget : public CObject {
public:
    virtual const MessageMap* GetMessageMap() const;

    // Runs the handler of command id with notification code; TRUE when one was found.
    virtual BOOL OnCmdMsg(UINT id, int code);

    static LRESULT CallHandler(CCmdTarget* target, const MessageMapEntry& entry, WPARAM wParam,
        LPARAM lParam);

protected:
    static const MessageMap* GetThisMessageMap();
    // The first matching entry of map or of the maps it chains to, the class's own first.
    static const MessageMapEntry* FindEntry(const MessageMap* map, UINT message, UINT code,
        UINT id);
};
