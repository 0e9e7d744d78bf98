// Message maps: each class's constant table of the messages and commands that it handles.
// An entry holds the message, the notification code, the identifier range and the handler's
// shape; the shape decides how the handler is called. Each macro names its handler's signature.
#pragma once

#include <windows.h>

class CCmdTarget;

enum class HandlerShape {
    End,     // closes a table
    Void,    // void Handler()
    Cursor,  // HCURSOR Handler()
    Raw,     // LRESULT Handler(WPARAM, LPARAM)
};

// One member per shape; the macros below always pair a member with its shape.
union MessageHandler {
    void (CCmdTarget::*voidHandler)();
    HCURSOR (CCmdTarget::*cursorHandler)();
    LRESULT (CCmdTarget::*rawHandler)(WPARAM, LPARAM);

    constexpr MessageHandler() : voidHandler(nullptr) {}
    constexpr MessageHandler(void (CCmdTarget::*handler)()) : voidHandler(handler) {}
    constexpr MessageHandler(HCURSOR (CCmdTarget::*handler)()) : cursorHandler(handler) {}
    constexpr MessageHandler(LRESULT (CCmdTarget::*handler)(WPARAM, LPARAM)) : rawHandler(handler) {}
};

struct MessageMapEntry {
    UINT message;
    UINT code;     // notification code; 0 for plain messages
    UINT firstId;  // command or control identifiers, inclusive; 0 to 0 for plain messages
    UINT lastId;
    HandlerShape shape;
    MessageHandler handler;
};

struct MessageMap {
    const MessageMap* (*getBaseMap)();  // null for the root
    const MessageMapEntry* entries;     // ends with a HandlerShape::End entry
};

// Inside a class: declares its map. Leaves the class in protected access.
#define DECLARE_MESSAGE_MAP() \
protected: \
    static const MessageMap* GetThisMessageMap(); \
    const MessageMap* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass) \
    const MessageMap* theClass::GetMessageMap() const { return GetThisMessageMap(); } \
    const MessageMap* theClass::GetThisMessageMap() \
    { \
        using ThisClass [[maybe_unused]] = theClass; \
        using TheBaseClass = baseClass; \
        static const MessageMapEntry entries[] = {

#define END_MESSAGE_MAP() \
            {0, 0, 0, 0, HandlerShape::End, MessageHandler()} \
        }; \
        static const MessageMap map = {&TheBaseClass::GetThisMessageMap, entries}; \
        return &map; \
    }

// void OnPaint()
#define ON_WM_PAINT() \
    {WM_PAINT, 0, 0, 0, HandlerShape::Void, \
        MessageHandler(static_cast<void (CCmdTarget::*)()>(&ThisClass::OnPaint))},

// HCURSOR OnQueryDragIcon()
#define ON_WM_QUERYDRAGICON() \
    {WM_QUERYDRAGICON, 0, 0, 0, HandlerShape::Cursor, \
        MessageHandler(static_cast<HCURSOR (CCmdTarget::*)()>(&ThisClass::OnQueryDragIcon))},

// void OnBnClickedXxx()
#define ON_BN_CLICKED(id, memberFxn) \
    {WM_COMMAND, BN_CLICKED, (id), (id), HandlerShape::Void, \
        MessageHandler(static_cast<void (CCmdTarget::*)()>(memberFxn))},

// void OnXxx()
#define ON_COMMAND(id, memberFxn) \
    {WM_COMMAND, 0, (id), (id), HandlerShape::Void, \
        MessageHandler(static_cast<void (CCmdTarget::*)()>(memberFxn))},

// LRESULT OnXxx(WPARAM wParam, LPARAM lParam)
#define ON_MESSAGE(message, memberFxn) \
    {(message), 0, 0, 0, HandlerShape::Raw, \
        MessageHandler(static_cast<LRESULT (CCmdTarget::*)(WPARAM, LPARAM)>(memberFxn))},
