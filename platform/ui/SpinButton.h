// CSpinButtonCtrl: the spin arrows ("msctls_updown32") beside a buddy window, usually an edit.
// An arrow first tells the parent (UDN_DELTAPOS), then offers the step to the buddy, and only
// when the buddy does not take it moves its own position within its range.
#pragma once

#include "platform/ui/ControlStyles.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Wnd.h"

// Spin-arrow messages.
inline constexpr UINT UDM_SETBUDDY = WM_USER + 105;
inline constexpr UINT UDM_GETBUDDY = WM_USER + 106;
inline constexpr UINT UDM_SETRANGE32 = WM_USER + 111;
inline constexpr UINT UDM_GETRANGE32 = WM_USER + 112;
inline constexpr UINT UDM_SETPOS32 = WM_USER + 113;
inline constexpr UINT UDM_GETPOS32 = WM_USER + 114;

// The notification of an arrow press (WM_NOTIFY to the parent); a non-zero result cancels it.
inline constexpr UINT UDN_FIRST = static_cast<UINT>(-721);
inline constexpr UINT UDN_DELTAPOS = UDN_FIRST - 1;

struct NMUPDOWN {
    NMHDR hdr;
    int iPos {};
    // +1 for the up arrow, -1 for the down arrow.
    int iDelta {};
};

namespace detail {
// Sent to the buddy on an arrow press, wParam the delta as an int. A buddy that steps itself (a
// spin box holding its own value) answers TRUE, and the arrows leave their position alone.
inline constexpr UINT UDM_STEPBUDDY = 0xBF10;
} // namespace detail

class CSpinButtonCtrl : public CWnd {
public:
    // A child of parent; style: WS_ and UDS_ bits (WS_CHILD is added). With UDS_AUTOBUDDY the
    // buddy is the window made just before it among parent's children; with UDS_ALIGNRIGHT
    // (UDS_ALIGNLEFT) the arrows move to the buddy's right (left) edge and the buddy narrows.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The range starts as 0 to 100 and the position as 0. Positions stay within the range;
    // UDS_WRAP wraps an arrow's step round instead. With UDS_SETBUDDYINT the buddy's text shows
    // the position.
    void SetRange32(int lower, int upper);
    void GetRange32(int& lower, int& upper) const;
    // The previous position.
    int SetPos32(int pos);
    // error (when given) is TRUE when the buddy's number could not be read.
    int GetPos32(BOOL* error = nullptr) const;
    // The previous buddy.
    CWnd* SetBuddy(CWnd* buddy);
    CWnd* GetBuddy() const;
};
