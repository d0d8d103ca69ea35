// Message maps in the framework's shape: a class's table of (message, handler) entries chained to
// its base class's table, declared with DECLARE_MESSAGE_MAP and filled with BEGIN_MESSAGE_MAP.
#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/WndConstants.h"

class CWnd;

// The header of every WM_NOTIFY record: who sends it and what happened.
struct NMHDR {
    HWND hwndFrom {};
    UINT_PTR idFrom {};
    UINT code {};
};

// How an entry's handler is called; the message kinds that match on a control ID and a
// notification code (commands, notifications) add their kinds here.
enum AfxSig : UINT {
    AfxSig_end = 0,
    // LRESULT handler(WPARAM, LPARAM)
    AfxSig_lwl,
    // void handler(): WM_PAINT, WM_DESTROY, and commands matched on ID and code
    AfxSig_vv,
    // void handler(UINT type, int cx, int cy): WM_SIZE
    AfxSig_vwii,
    // void handler(BOOL show, UINT status): WM_SHOWWINDOW
    AfxSig_vbw,
    // void handler(UINT flags, CPoint point): the mouse-button messages
    AfxSig_vwp,
    // void handler(NMHDR*, LRESULT*): notifications matched on ID and code
    AfxSig_vnmhdr,
    // void handler(UINT_PTR id): WM_TIMER
    AfxSig_vw,
};

using AFX_PMSGW_LWL = LRESULT (CWnd::*)(WPARAM, LPARAM);
using AFX_PMSGW_VV = void (CWnd::*)();
using AFX_PMSGW_VWII = void (CWnd::*)(UINT, int, int);
using AFX_PMSGW_VBW = void (CWnd::*)(BOOL, UINT);
using AFX_PMSGW_VWP = void (CWnd::*)(UINT, CPoint);
using AFX_PMSGW_VNMHDR = void (CWnd::*)(NMHDR*, LRESULT*);
using AFX_PMSGW_VW = void (CWnd::*)(UINT_PTR);

// An entry's handler, read through the member that its signature kind names.
union AfxHandler {
    AFX_PMSGW_LWL pfn_lwl;
    AFX_PMSGW_VV pfn_vv;
    AFX_PMSGW_VWII pfn_vwii;
    AFX_PMSGW_VBW pfn_vbw;
    AFX_PMSGW_VWP pfn_vwp;
    AFX_PMSGW_VNMHDR pfn_vnmhdr;
    AFX_PMSGW_VW pfn_vw;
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
        using ThisClass [[maybe_unused]] = theClass;                                                              \
        using TheBaseClass = baseClass;                                                                           \
        static const AFX_MSGMAP_ENTRY messageEntries[] = {

// handler: a pointer to a member LRESULT (cls::*)(WPARAM, LPARAM) of the map's class or a base.
#define ON_MESSAGE(message, handler)                                                                              \
    { static_cast<UINT>(message), 0, 0, 0, AfxSig_lwl, { .pfn_lwl = static_cast<AFX_PMSGW_LWL>(handler) } },

// The handlers of these entries are the map class's members of the framework's names and shapes.
#define ON_WM_PAINT()                                                                                             \
    { WM_PAINT, 0, 0, 0, AfxSig_vv, { .pfn_vv = static_cast<AFX_PMSGW_VV>(&ThisClass::OnPaint) } },
#define ON_WM_DESTROY()                                                                                           \
    { WM_DESTROY, 0, 0, 0, AfxSig_vv, { .pfn_vv = static_cast<AFX_PMSGW_VV>(&ThisClass::OnDestroy) } },
#define ON_WM_SIZE()                                                                                              \
    { WM_SIZE, 0, 0, 0, AfxSig_vwii, { .pfn_vwii = static_cast<AFX_PMSGW_VWII>(&ThisClass::OnSize) } },
#define ON_WM_SHOWWINDOW()                                                                                        \
    { WM_SHOWWINDOW, 0, 0, 0, AfxSig_vbw, { .pfn_vbw = static_cast<AFX_PMSGW_VBW>(&ThisClass::OnShowWindow) } },
#define ON_WM_MOUSEMOVE()                                                                                         \
    { WM_MOUSEMOVE, 0, 0, 0, AfxSig_vwp, { .pfn_vwp = static_cast<AFX_PMSGW_VWP>(&ThisClass::OnMouseMove) } },
#define ON_WM_LBUTTONDOWN()                                                                                       \
    { WM_LBUTTONDOWN, 0, 0, 0, AfxSig_vwp, { .pfn_vwp = static_cast<AFX_PMSGW_VWP>(&ThisClass::OnLButtonDown) } },
#define ON_WM_LBUTTONUP()                                                                                         \
    { WM_LBUTTONUP, 0, 0, 0, AfxSig_vwp, { .pfn_vwp = static_cast<AFX_PMSGW_VWP>(&ThisClass::OnLButtonUp) } },
#define ON_WM_RBUTTONDOWN()                                                                                       \
    { WM_RBUTTONDOWN, 0, 0, 0, AfxSig_vwp, { .pfn_vwp = static_cast<AFX_PMSGW_VWP>(&ThisClass::OnRButtonDown) } },
#define ON_WM_RBUTTONUP()                                                                                         \
    { WM_RBUTTONUP, 0, 0, 0, AfxSig_vwp, { .pfn_vwp = static_cast<AFX_PMSGW_VWP>(&ThisClass::OnRButtonUp) } },
#define ON_WM_TIMER()                                                                                             \
    { WM_TIMER, 0, 0, 0, AfxSig_vw, { .pfn_vw = static_cast<AFX_PMSGW_VW>(&ThisClass::OnTimer) } },

// A WM_COMMAND with notification code 0 from control (or menu item) id; a button's BN_CLICKED
// is code 0 too, so both catch a click.
#define ON_COMMAND(id, handler)                                                                                   \
    { WM_COMMAND, 0, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_vv,                                     \
      { .pfn_vv = static_cast<AFX_PMSGW_VV>(handler) } },
#define ON_BN_CLICKED(id, handler)                                                                                \
    { WM_COMMAND, BN_CLICKED, static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_vv,                            \
      { .pfn_vv = static_cast<AFX_PMSGW_VV>(handler) } },
// A WM_COMMAND notification code from control id; handler: void (cls::*)().
#define ON_CONTROL(code, id, handler)                                                                             \
    { WM_COMMAND, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_vv,               \
      { .pfn_vv = static_cast<AFX_PMSGW_VV>(handler) } },
// A WM_NOTIFY of code from control id; handler: void (cls::*)(NMHDR*, LRESULT*).
#define ON_NOTIFY(code, id, handler)                                                                              \
    { WM_NOTIFY, static_cast<UINT>(code), static_cast<UINT>(id), static_cast<UINT>(id), AfxSig_vnmhdr,            \
      { .pfn_vnmhdr = static_cast<AFX_PMSGW_VNMHDR>(handler) } },

#define END_MESSAGE_MAP()                                                                                         \
    { 0, 0, 0, 0, AfxSig_end, {} }                                                                                \
    }                                                                                                             \
    ;                                                                                                             \
    static const AFX_MSGMAP messageMap = { &TheBaseClass::GetThisMessageMap, &messageEntries[0] };                \
    return &messageMap;                                                                                           \
    }
