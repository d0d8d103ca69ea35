// The host's dialog-control library: the single-instance dialog base, the spin box that holds a
// scaled integer, the icon button, the check-box list, and the modal-dialog and message calls.
#pragma once

#include "host/lmCheckListCtrl.h"
#include "platform/core/CString.h"
#include "platform/core/ModuleState.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/Edit.h"
#include "platform/ui/Gdi.h"

// A dialog that carries a single-instance key. The key is kept for the caller; showing one
// dialog per key is left to the derived dialog.
class CSingletonDlg : public CDialog {
public:
    CSingletonDlg(LPCTSTR key, UINT templateId, CWnd* parent, int);

    const CString& GetSingletonKey() const { return m_sKey; }

protected:
    DECLARE_MESSAGE_MAP()

private:
    CString m_sKey;
};

// An edit that holds an integer scaled by 10 to the power of its decimals: SetDP(2) and
// SetValue(1234) show "12.34". The spin arrows whose buddy it is, and the Up and Down keys, step
// it by one unit of the last decimal within its range.
class CLMSpinBox : public CEdit {
public:
    // 0 to 9 decimals; a number shown already is shown again with the new decimals.
    void SetDP(int decimals);
    int GetDP() const { return m_nDecimals; }
    // The bounds of stepping, in scaled units; either order.
    void SetRange(int min, int max);
    void GetRange(int& min, int& max) const;
    // Shows value / 10^decimals with exactly that many decimals.
    void SetValue(int value);
    // Non-zero when the text (blanks around it ignored) is a decimal number: an optional sign,
    // digits and an optional point with digits, at least one digit ("12.5", "-3", ".5", "7.").
    // value is the number × 10^decimals rounded half away from zero, limited to the int range.
    // The range does not apply: a number outside it is given back as typed. An empty or
    // non-numeric text gives FALSE and leaves value alone.
    BOOL GetValue(int& value) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Step(int delta);

    int m_nDecimals {};
    int m_nMin {};
    int m_nMax { 100 };
};

// Binds box to the dialog's control idc as DDX_Control does. Loading the controls sets its
// decimals, range and value; saving stores its value when it gives one.
void DDX_SpinBox(CDataExchange* dx, int idc, CLMSpinBox& box, int min, int max, int decimals, int& value);

// A push button showing one image of a bitmap strip beside its caption.
class CLMIconButton : public CButton {
public:
    // Image index (0-based, left to right) of the strip bitmapId, cut into cx × cy images; the
    // bitmap is found in the current module's resources first, as bitmaps load. Pixels of the
    // colour transparent become transparent. FALSE without a window, a bitmap or such an image.
    BOOL SetBitmap(UINT bitmapId, int cx, int cy, int index, COLORREF transparent);
};

// Runs dialog->DoModal() and returns its result; -1 without a dialog.
int lmDoModal(CDialog* dialog, int, int, int);

// Shows string stringId of module's string table (in the process code page's language) as
// lmShowMessageStr shows a text, with type's buttons; the button pressed (IDOK 1, IDCANCEL 2,
// IDYES 6, IDNO 7), 0 when the module lacks the string or no box can be shown.
int lmShowDllMessage(HWND owner, HINSTANCE module, UINT stringId, UINT type);
