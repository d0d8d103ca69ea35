// CComboBox: the combo box ("COMBOBOX") with its list of strings and item data, driven by its CB_
// messages; a drop-down list (CBS_DROPDOWNLIST) cannot be typed in.
#pragma once

#include "platform/ui/ControlStyles.h"
#include "platform/ui/Wnd.h"

// Combo box messages.
inline constexpr UINT CB_ADDSTRING = 0x0143;
inline constexpr UINT CB_DELETESTRING = 0x0144;
inline constexpr UINT CB_GETCOUNT = 0x0146;
inline constexpr UINT CB_GETCURSEL = 0x0147;
inline constexpr UINT CB_GETLBTEXT = 0x0148;
inline constexpr UINT CB_GETLBTEXTLEN = 0x0149;
inline constexpr UINT CB_INSERTSTRING = 0x014A;
inline constexpr UINT CB_RESETCONTENT = 0x014B;
inline constexpr UINT CB_FINDSTRING = 0x014C;
inline constexpr UINT CB_SELECTSTRING = 0x014D;
inline constexpr UINT CB_SETCURSEL = 0x014E;
inline constexpr UINT CB_GETITEMDATA = 0x0150;
inline constexpr UINT CB_SETITEMDATA = 0x0151;
inline constexpr UINT CB_FINDSTRINGEXACT = 0x0158;

// Results.
inline constexpr int CB_OKAY = 0;
inline constexpr int CB_ERR = -1;
inline constexpr int CB_ERRSPACE = -2;

// Notifications (WM_COMMAND to the parent). CBN_SELCHANGE comes only from the user's own change
// of the selection, never from CB_SETCURSEL or a change of the list.
inline constexpr UINT CBN_SELCHANGE = 1;

// A message map entry for a combo box's CBN_SELCHANGE; handler: void (cls::*)().
#define ON_CBN_SELCHANGE(id, handler) ON_CONTROL(CBN_SELCHANGE, id, handler)

class CComboBox : public CWnd {
public:
    // A child combo box of parent; style: WS_ and CBS_ bits (WS_CHILD is added).
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // Indexes are 0-based; CB_ERR for an index past the list. AddString appends, or files the
    // string in order under CBS_SORT (ignoring ASCII case); InsertString at index (-1: the end)
    // never sorts. Both return the new entry's index; entries start with item data 0.
    int AddString(LPCTSTR text);
    int InsertString(int index, LPCTSTR text);
    // The number of entries left, or CB_ERR.
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;

    // CB_ERR when nothing is selected. SetCurSel(-1) clears the selection and returns CB_ERR, as
    // does an index past the list (which clears it too); otherwise the index.
    int GetCurSel() const;
    int SetCurSel(int index);

    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    // The entry's text (empty and CB_ERR for a bad index); the length in bytes.
    int GetLBText(int index, CString& text) const;
    int GetLBTextLen(int index) const;

    // The first entry after start (-1: from the top, wrapping round to the top) whose text equals
    // text (FindStringExact) or begins with it (FindString), ignoring ASCII case; CB_ERR if none.
    int FindStringExact(int start, LPCTSTR text) const;
    int FindString(int start, LPCTSTR text) const;
    // Selects FindString's entry; its index or CB_ERR (the selection unchanged).
    int SelectString(int start, LPCTSTR text);
};
