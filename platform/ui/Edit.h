// CEdit: the single-line edit control ("EDIT") and its EM_ messages. The content is the window
// text, in the process code page; positions and limits count its bytes, as a multibyte edit does.
#pragma once

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Wnd.h"

// Edit messages.
inline constexpr UINT EM_GETSEL = 0x00B0;
inline constexpr UINT EM_SETSEL = 0x00B1;
inline constexpr UINT EM_REPLACESEL = 0x00C2;
inline constexpr UINT EM_LIMITTEXT = 0x00C5;
inline constexpr UINT EM_SETLIMITTEXT = EM_LIMITTEXT;
inline constexpr UINT EM_SETREADONLY = 0x00CF;
inline constexpr UINT EM_GETLIMITTEXT = 0x00D5;
// The grey hint an empty edit shows. Here lParam is text in the process code page (not wide
// text), as every other text of these controls is.
inline constexpr UINT EM_SETCUEBANNER = 0x1501;
// Copies the hint into lParam, a buffer of wParam bytes; TRUE when it fitted.
inline constexpr UINT EM_GETCUEBANNER = 0x1502;

// Edit notifications (WM_COMMAND to the parent).
inline constexpr UINT EN_SETFOCUS = 0x0100;
inline constexpr UINT EN_KILLFOCUS = 0x0200;
inline constexpr UINT EN_CHANGE = 0x0300;

// The limit a new edit starts with, and what a limit of 0 stands for.
inline constexpr int EDIT_DEFAULT_LIMIT = 30000;
inline constexpr int EDIT_MAX_LIMIT = 0x7FFFFFFE;

class CEdit : public CWnd {
public:
    // A child edit of parent; style: WS_ and ES_ bits (WS_CHILD is added).
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The most bytes the user can type or paste (EM_LIMITTEXT); 0 lifts the limit. Text set by
    // SetWindowText is not cut. An insertion that would pass the limit is cut at the last whole
    // character that fits.
    void LimitText(int bytes = 0);
    void SetLimitText(UINT bytes) { LimitText(static_cast<int>(bytes)); }
    UINT GetLimitText() const;

    // Byte positions in the text. start -1 removes the selection; end -1 (or past the end) is the
    // end of the text, so (0, -1) selects all. A position inside a double-byte character moves to
    // its start.
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    // Replaces the selection as typing would, within the text limit.
    void ReplaceSel(LPCTSTR text, BOOL canUndo = FALSE);

    BOOL SetReadOnly(BOOL readOnly = TRUE);
    // The hint an empty edit shows (EM_SETCUEBANNER).
    BOOL SetCueBanner(LPCTSTR text);
    CString GetCueBanner() const;
};
