// The standard controls as thin window classes: CStatic ("STATIC") and CButton ("BUTTON": push
// buttons and check boxes). Their behaviour is the window class's; these only name it.
#pragma once

#include "platform/ui/Wnd.h"

class CStatic : public CWnd {
public:
    // A child static of parent; style: WS_ and SS_ bits (WS_CHILD is added).
    BOOL Create(LPCTSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
};

class CButton : public CWnd {
public:
    // A child button of parent; style: WS_ and BS_ bits (WS_CHILD is added).
    BOOL Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // BST_CHECKED or BST_UNCHECKED; always unchecked for a push button.
    int GetCheck() const;
    void SetCheck(int check);
};
