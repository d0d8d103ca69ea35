// Dialog data exchange: the record that DoDataExchange works with and DDX_Control, which binds a
// member window object to a control of the dialog's template.
#pragma once

#include "platform/ui/WinMessages.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dlgWnd, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dlgWnd) {}

    // Marks the exchange as failed; UpdateData then returns FALSE.
    void Fail() { m_bFailed = TRUE; }

    BOOL m_bSaveAndValidate {};
    CWnd* m_pDlgWnd {};
    BOOL m_bFailed {};
};

// Binds control to the dialog's control idc the first time (later exchanges find it bound and
// leave it); fails the exchange when the dialog has no such control.
void DDX_Control(CDataExchange* dx, int idc, CWnd& control);
