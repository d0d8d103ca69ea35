// CDialog: a dialog window made from a template, modeless (Create) or modal (DoModal, on a nested
// event loop), with the standard IDOK/IDCANCEL routing, keyboard handling and data exchange.
#pragma once

#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Wnd.h"

#include <memory>
#include <vector>

class QEventLoop;

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    ~CDialog() override;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Makes the dialog's window and its controls from template id (found as FindDialogTemplate
    // finds it), then sends WM_INITDIALOG; shown only when the template's style has WS_VISIBLE.
    // FALSE when no template has the ID or a window cannot be made.
    virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
    // Creates and shows the dialog as an application-modal window, runs a nested event loop until
    // EndDialog, destroys the window and returns EndDialog's code; -1 when it cannot be created
    // or its window is destroyed without EndDialog.
    virtual INT_PTR DoModal();
    // Ends a modal dialog's loop with result; hides a modeless dialog, which lives on.
    void EndDialog(int result);

    // Runs DoDataExchange; FALSE when the exchange failed.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    // Dialog units of this dialog's template font to pixels.
    void MapDialogRect(LPRECT rect) const;

    // The dialog's own keyboard handling (IsDialogMessage).
    BOOL PreTranslateMessage(MSG* msg) override;
    // For key messages of the dialog or its controls: Esc sends IDCANCEL, Enter the focused push
    // button's ID or else the default push button's (IDOK without one), Alt with a letter clicks the
    // button whose mnemonic it is. TRUE when it handled the message.
    BOOL IsDialogMessage(MSG* msg);

    // WM_INITDIALOG: binds the controls (UpdateData(FALSE)); TRUE puts the focus on the first
    // control with WS_TABSTOP.
    virtual BOOL OnInitDialog();
    // IDOK: UpdateData(TRUE), then EndDialog(IDOK) when it succeeded.
    virtual void OnOK();
    // IDCANCEL (the button, Esc, the close box): EndDialog(IDCANCEL).
    virtual void OnCancel();

protected:
    virtual void DoDataExchange(CDataExchange* dx);
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    UINT m_nIDTemplate {};
    CWnd* m_pParentWnd {};

    DECLARE_MESSAGE_MAP()

private:
    LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);
    LRESULT HandleClose(WPARAM wParam, LPARAM lParam);
    // The command a key stands for, as IsDialogMessage sends it; 0 for none.
    HWND MnemonicButton(UINT key) const;
    int EnterCommand(HWND* button) const;

    // The control objects the template made; a DDX-bound member takes its control's window over.
    std::vector<std::unique_ptr<CWnd>> m_controls;
    DialogBaseUnits m_units {};
    int m_nModalResult { -1 };
    bool m_bEnded {};
    QEventLoop* m_pModalLoop {};
};
