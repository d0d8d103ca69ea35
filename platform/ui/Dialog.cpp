// CDialog: building the window from its template, the modal loop, command routing and the
// dialog keyboard.
#include "platform/ui/Dialog.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/WidgetBridge.h"
#include "platform/ui/WidgetPeer.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QWidget>

#include <cctype>

// Template data becomes a window with child controls, and button clicks, keys and the close box
// then reach OnOK or OnCancel as WM_COMMAND messages. DoModal runs Create inside a local event
// loop; EndDialog records the outcome and leaves that loop, after which DoModal destroys the
// window. m_bEnded and m_nModalResult carry the outcome between them, because OnInitDialog can end
// the dialog before the loop has started. The dialog units are computed at the start of Create,
// and later pixel conversions depend on them.
BEGIN_MESSAGE_MAP(CDialog, CWnd)
ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
ON_MESSAGE(WM_CLOSE, &CDialog::HandleClose)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog(UINT templateId, CWnd* parent) : m_nIDTemplate(templateId), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    const DialogTemplate* dialog = FindDialogTemplate(templateId);
    if (dialog == nullptr || m_hWnd != nullptr)
        return FALSE;
    // Without a widget application there are no widgets and no font metrics to lay a dialog out
    // with (Qt would end the process): a headless host gets no dialog.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return FALSE;
    // State left by an earlier run is reset here, so one object can be created again after its
    // window is gone. m_nModalResult is left alone, since DoModal has already set it.
    m_nIDTemplate = templateId;
    m_pParentWnd = parent;
    m_controls.clear();
    m_bEnded = false;
    m_units = BaseUnitsOf(*dialog);
    const CRect frame = DialogUnitsToPixels(m_units, CRect(dialog->x, dialog->y, dialog->x + dialog->cx, dialog->y + dialog->cy));
    const std::string caption = FromUtf8(dialog->caption != nullptr ? dialog->caption : "");
    // WS_VISIBLE is held back so that the window does not appear before its controls exist and
    // WM_INITDIALOG has run.
    if (!CreateEx(0, "#32770", caption.c_str(), dialog->style & ~WS_VISIBLE, frame.left, frame.top, frame.Width(),
                  frame.Height(), parent != nullptr ? parent->m_hWnd : nullptr, nullptr))
        return FALSE;
    // DoModal uses the widget without a null test and relies on this check.
    if (detail::WidgetOf(m_hWnd) == nullptr) {
        DestroyWindow();
        return FALSE;
    }
    // The controls inherit the template's font from the dialog's widget.
    QFont font;
    detail::MakeDialogFont(*dialog, font);
    detail::SetPeerFont(m_hWnd, font);
    for (const DialogItemTemplate& item : dialog->items) {
        // Both edges are converted, not the size, so items that share an edge still meet after
        // rounding. With a horizontal base unit of 6, x = 1 and cx = 1 give edges 2 and 3, a width
        // of 1, although one unit alone rounds to 2.
        const CRect r = DialogUnitsToPixels(m_units, CRect(item.x, item.y, item.x + item.cx, item.y + item.cy));
        const std::string text = FromUtf8(item.text != nullptr ? item.text : "");
        auto control = std::make_unique<CWnd>();
        // The control's ID travels in the menu argument, as is usual for child windows.
        if (!control->CreateEx(0, item.className, text.c_str(), item.style | WS_CHILD, r.left, r.top, r.Width(), r.Height(),
                               m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(item.id)))) {
            DestroyWindow();
            return FALSE;
        }
        m_controls.push_back(std::move(control));
    }
    // A copy of the handle is tested afterwards, because the member cannot be relied on once a
    // handler has destroyed the window.
    const HWND hwnd = m_hWnd;
    SendMessage(WM_INITDIALOG, 0, 0);
    // OnInitDialog may have ended or destroyed the dialog.
    if (!IsWindow(hwnd))
        return FALSE;
    // An EndDialog call during OnInitDialog must not be undone by showing the window. TRUE is
    // still returned in that case, so DoModal tests m_bEnded itself.
    if ((dialog->style & WS_VISIBLE) && !m_bEnded)
        ShowWindow(SW_SHOWNORMAL);
    return TRUE;
}

INT_PTR CDialog::DoModal()
{
    if (m_hWnd != nullptr)
        return -1;
    // This value remains when the window is destroyed without EndDialog.
    m_nModalResult = -1;
    QEventLoop loop;
    // Set before Create so that EndDialog called from OnInitDialog takes the modal branch.
    m_pModalLoop = &loop;
    if (!Create(m_nIDTemplate, m_pParentWnd)) {
        m_pModalLoop = nullptr;
        // Create also fails when OnInitDialog ended the dialog and destroyed its window; the code
        // given to EndDialog still counts then.
        return m_bEnded ? m_nModalResult : -1;
    }
    // An exit requested before exec is forgotten when exec starts, so a dialog that has already
    // ended must not enter the loop.
    if (!m_bEnded) {
        detail::WidgetOf(m_hWnd)->setWindowModality(Qt::ApplicationModal);
        ShowWindow(SW_SHOWNORMAL);
        loop.exec(QEventLoop::DialogExec);
    }
    // Cleared before DestroyWindow, so WM_NCDESTROY finds no loop to end and no pointer to the
    // local loop outlives this call.
    m_pModalLoop = nullptr;
    const auto result = static_cast<INT_PTR>(m_nModalResult);
    // The window may already be gone, as its destruction also ends the loop.
    if (m_hWnd != nullptr) {
        ShowWindow(SW_HIDE);
        DestroyWindow();
    }
    return result;
}

// The window is not destroyed here: under DoModal it lives until exec returns, so the handler that
// called this can still use it.
void CDialog::EndDialog(int result)
{
    m_nModalResult = result;
    m_bEnded = true;
    if (m_pModalLoop != nullptr)
        m_pModalLoop->exit(0);
    else
        ShowWindow(SW_HIDE);
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.m_bFailed ? FALSE : TRUE;
}

// Before the first Create the base units are zero and every coordinate maps to 0. Afterwards the
// rectangle (0, 0, 4, 8) yields the base units themselves as right and bottom.
void CDialog::MapDialogRect(LPRECT rect) const
{
    if (rect != nullptr)
        *rect = DialogUnitsToPixels(m_units, *rect);
}

void CDialog::DoDataExchange(CDataExchange*) {}

// An override that uses DDX-bound members needs this call first, as the exchange is what binds
// them. A failed exchange does not stop the dialog.
BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (UpdateData(TRUE))
        EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM)
{
    const HWND hwnd = m_hWnd;
    if (!OnInitDialog() || !IsWindow(hwnd))
        return FALSE;
    for (const HWND child : detail::ChildWindows(hwnd)) {
        const DWORD style = detail::PeerStyle(child);
        // The style bit is tested because the dialog itself is still hidden at this point.
        if ((style & WS_TABSTOP) && (style & WS_VISIBLE) && !(style & WS_DISABLED)) {
            if (CWnd* wnd = FromHandle(child))
                wnd->SetFocus();
            break;
        }
    }
    return TRUE;
}

// Closing takes the same route as the Cancel button, so a derived class's OnCancel decides whether
// the dialog ends.
LRESULT CDialog::HandleClose(WPARAM, LPARAM)
{
    SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    return 0;
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A modal loop ends with its window, whoever destroys it.
    QEventLoop* loop = message == WM_NCDESTROY ? m_pModalLoop : nullptr;
    // The loop was read beforehand because handling the window's last message may change or delete
    // this object; no member is touched after this call.
    const LRESULT result = CWnd::WindowProc(message, wParam, lParam);
    if (loop != nullptr)
        loop->exit(0);
    return result;
}

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    return IsDialogMessage(msg);
}

HWND CDialog::MnemonicButton(UINT key) const
{
    for (const HWND child : detail::ChildWindows(m_hWnd)) {
        const CWnd* wnd = FromHandle(child);
        // A negative type marks a control that is no button. Hidden and disabled buttons are
        // passed over, so a later button with the same letter can answer.
        if (wnd == nullptr || detail::PeerButtonType(child) < 0 || !wnd->IsWindowVisible() || !wnd->IsWindowEnabled())
            continue;
        CString text;
        wnd->GetWindowText(text);
        const std::string bytes = text.GetString();
        for (std::size_t i = 0; i < bytes.size(); i += detail::CharLength(bytes.data(), i, bytes.size())) {
            if (bytes[i] != '&' || i + 1 >= bytes.size())
                continue;
            // A doubled '&' is a literal one: in "A&&B &C" the mnemonic is C, not B.
            if (bytes[i + 1] == '&') {
                ++i;
                continue;
            }
            // A letter's key code is its capital, so "Save &as" answers to 'A'. Only the first
            // mnemonic of a text counts.
            if (static_cast<UINT>(std::toupper(static_cast<unsigned char>(bytes[i + 1]))) == key)
                return child;
            break;
        }
    }
    return nullptr;
}

int CDialog::EnterCommand(HWND* button) const
{
    const CWnd* focus = GetFocus();
    if (focus != nullptr && IsChild(focus)) {
        const int type = detail::PeerButtonType(focus->m_hWnd);
        // Other focused controls, check boxes among them, leave Enter to the default button.
        if (type == static_cast<int>(BS_PUSHBUTTON) || type == static_cast<int>(BS_DEFPUSHBUTTON)) {
            *button = focus->m_hWnd;
            return focus->GetDlgCtrlID();
        }
    }
    for (const HWND child : detail::ChildWindows(m_hWnd))
        if (detail::PeerButtonType(child) == static_cast<int>(BS_DEFPUSHBUTTON)) {
            *button = child;
            return static_cast<int>(detail::PeerControlId(child));
        }
    *button = nullptr;
    return IDOK;
}

BOOL CDialog::IsDialogMessage(MSG* msg)
{
    if (msg == nullptr || m_hWnd == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const CWnd* target = FromHandle(msg->hwnd);
    if (target == nullptr || (target != this && !IsChild(target)))
        return FALSE;
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
        // The handler may destroy the dialog, so nothing but the return follows.
        SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return TRUE;
    }
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) {
        HWND button = nullptr;
        const int id = EnterCommand(&button);
        // The command goes straight to the dialog without clicking the button, which also works
        // when there is none.
        SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<UINT>(id), BN_CLICKED), reinterpret_cast<LPARAM>(button));
        return TRUE;
    }
    if (msg->message == WM_SYSKEYDOWN) {
        if (const HWND button = MnemonicButton(static_cast<UINT>(msg->wParam))) {
            ::SendMessage(button, BM_CLICK, 0, 0);
            return TRUE;
        }
    }
    return FALSE;
}
