// Message maps in the framework's shape: a class's table of (message, handler) entries chained to
// its base class's table, declared with DECLARE_MESSAGE_MAP and filled with BEGIN_MESSAGE_MAP.
#pragma once

#include "platform/ui/WinMessages.h"

class CWnd;

// How an entry's handler is called; the message kinds that match on a control ID and a
// notification code (commands, notifications) add their kinds here.
enum AfxSig : UINT {
    AfxSig_end = 0,
    // LRESULT handler(WPARAM, LPARAM)
    AfxSig_lwl,
};

using AFX_PMSGW_LWL = LRESULT (CWnd::*)(WPARAM, LPARAM);

// An entry's handler, read through the member that its signature kind names.
union AfxHandler {
    AFX_PMSGW_LWL pfn_lwl;
};

struct AFX_MSGMAP_ENTRY {
    UINT nMessage;
    UINT nCode;
    UINT nID;
    UINT nLastID;
    AfxSig nSig;
    AfxHandler pfn;
};

struct AFX_MSGMAP {
    const AFX_MSGMAP* (*pfnGetBaseMap)();
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// Leaves the class's access at protected, as the framework's macro does.
#define DECLARE_MESSAGE_MAP()                                                                                     \
protected:                                                                                                        \
    static const AFX_MSGMAP* GetThisMessageMap();                                                                 \
    const AFX_MSGMAP* GetMessageMap() const override;

#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                                    \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }                             \
    const AFX_MSGMAP* theClass::GetThisMessageMap()                                                               \
    {                                                                                                             \
        using TheBaseClass = baseClass;                                                                           \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {

// handler: a pointer to a member LRESULT (cls::*)(WPARAM, LPARAM) of the map's class or a base.
#define ON_MESSAGE(message, handler)                                                                              \
    { static_cast<UINT>(message), 0, 0, 0, AfxSig_lwl, { .pfn_lwl = static_cast<AFX_PMSGW_LWL>(handler) } },

#define END_MESSAGE_MAP()                                                                                         \
    { 0, 0, 0, 0, AfxSig_end, {} }                                                                                \
    }                                                                                                             \
    ;                                                                                                             \
    static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap, &messageEntries[0] };                \
    return &messageMap;                                                                                           \
    }
