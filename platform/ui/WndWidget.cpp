// CWnd's operations on its widget: control IDs and children, text, visibility, rectangles,
// painting, focus and activation.
#include "platform/ui/Wnd.h"

#include "platform/ui/WidgetBridge.h"
#include "platform/ui/WidgetPeer.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <string>

namespace {

// How long a flash asks for attention.
constexpr int kFlashMilliseconds = 600;

// Turns Qt's answer about a widget into a window object by way of the handle, so a stale handle
// gives null rather than a dangling object.
CWnd* WndOfWidget(QWidget* widget)
{
    return CWnd::FromHandle(detail::WindowOfWidget(widget));
}

// Right and bottom are exclusive, so they are computed from the size; QRect::right() and bottom()
// are one less. A QRect at (10, 20) of 100 by 50 becomes (10, 20, 110, 70).
CRect ToRect(const QRect& r)
{
    return CRect(r.x(), r.y(), r.x() + r.width(), r.y() + r.height());
}

} // namespace

int CWnd::GetDlgCtrlID() const
{
    return static_cast<int>(detail::PeerControlId(m_hWnd));
}

CWnd* CWnd::GetDlgItem(int id) const
{
    // The first match wins when two children share an ID. A window without WS_CHILD is passed over
    // even if its number matches, because the number is a control ID for child windows only.
    for (const HWND child : detail::ChildWindows(m_hWnd))
        if ((detail::PeerStyle(child) & WS_CHILD) && static_cast<int>(detail::PeerControlId(child)) == id)
            return FromHandle(child);
    return nullptr;
}

void CWnd::SetDlgItemText(int id, LPCTSTR text)
{
    if (CWnd* item = GetDlgItem(id))
        item->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const
{
    // Emptied first, so that a missing control gives an empty text and length 0 instead of the
    // caller's old content.
    text.Empty();
    if (CWnd* item = GetDlgItem(id))
        item->GetWindowText(text);
    return text.GetLength();
}

void CWnd::CheckDlgButton(int id, UINT check)
{
    SendDlgItemMessage(id, BM_SETCHECK, check);
}

UINT CWnd::IsDlgButtonChecked(int id) const
{
    return static_cast<UINT>(SendDlgItemMessage(id, BM_GETCHECK));
}

LRESULT CWnd::SendDlgItemMessage(int id, UINT message, WPARAM wParam, LPARAM lParam) const
{
    CWnd* item = GetDlgItem(id);
    // A missing control answers 0, which IsDlgButtonChecked hands on as BST_UNCHECKED.
    return item != nullptr ? item->SendMessage(message, wParam, lParam) : 0;
}

// Climbs from wnd and compares each parent's handle with this window's. For a button in a group
// box in a dialog, the dialog's call fails on the group box, then matches itself as the group
// box's parent. A window is not its own child.
BOOL CWnd::IsChild(const CWnd* wnd) const
{
    if (wnd == nullptr || m_hWnd == nullptr)
        return FALSE;
    // Only child windows lead upwards: an owned pop-up is not a child of its owner.
    for (const CWnd* w = wnd; w != nullptr && (w->GetStyle() & WS_CHILD); w = w->GetParent())
        if (w->GetParent() != nullptr && w->GetParent()->m_hWnd == m_hWnd)
            return TRUE;
    return FALSE;
}

DWORD CWnd::GetStyle() const
{
    return detail::PeerStyle(m_hWnd);
}

void CWnd::SetWindowText(LPCTSTR text)
{
    // Sent as a message, so that a handler in the window's map sees the change too. Null text
    // becomes an empty string, so WM_SETTEXT carries a string either way.
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text != nullptr ? text : ""));
}

void CWnd::GetWindowText(CString& text) const
{
    const auto length = static_cast<std::size_t>(GetWindowTextLength());
    // WM_GETTEXT's size counts the terminating zero: a text of 4 characters needs a buffer of 5.
    std::string buffer(length + 1, '\0');
    const auto copied = static_cast<std::size_t>(SendMessage(WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data())));
    // Length and text come from two separate messages that handlers may answer differently, so the
    // smaller count holds. This also cuts off the room for the terminator.
    buffer.resize(std::min(copied, length));
    text = buffer.c_str();
}

int CWnd::GetWindowTextLength() const
{
    return static_cast<int>(SendMessage(WM_GETTEXTLENGTH));
}

BOOL CWnd::ShowWindow(int command)
{
    QWidget* widget = detail::WidgetOf(m_hWnd);
    if (widget == nullptr)
        return FALSE;
    // isHidden() is the widget's own state: a child that is shown inside a hidden parent counts as
    // visible here, while IsWindowVisible gives FALSE for it.
    const bool wasVisible = !widget->isHidden();
    const bool show = command != SW_HIDE;
    // WM_SHOWWINDOW goes out only on a real change. Showing a window that is already visible skips
    // this block but can still activate it below.
    if (show != wasVisible) {
        SendMessage(WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        // The handler may have destroyed the window.
        widget = detail::WidgetOf(m_hWnd);
        if (widget == nullptr)
            return wasVisible ? TRUE : FALSE;
        widget->setVisible(show);
    }
    // Every command but SW_HIDE shows the window; they differ only here, in whether a top-level
    // window is also activated.
    const bool activate = show && command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
    if (activate && widget->isWindow())
        widget->activateWindow();
    return wasVisible ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const
{
    const QWidget* widget = detail::WidgetOf(m_hWnd);
    return widget != nullptr && widget->isVisible() ? TRUE : FALSE;
}

BOOL CWnd::EnableWindow(BOOL enable)
{
    QWidget* widget = detail::WidgetOf(m_hWnd);
    if (widget == nullptr)
        return FALSE;
    const bool wasDisabled = !widget->isEnabled();
    widget->setEnabled(enable != FALSE);
    return wasDisabled ? TRUE : FALSE;
}

BOOL CWnd::IsWindowEnabled() const
{
    const QWidget* widget = detail::WidgetOf(m_hWnd);
    // isEnabled() takes the parents into account: an enabled control in a disabled window gives
    // FALSE.
    return widget != nullptr && widget->isEnabled() ? TRUE : FALSE;
}

// A top-level window is measured with its frame. A child's own geometry is relative to its parent,
// so its origin is mapped to the screen instead: origin (300, 200) and size 80 by 25 give (300,
// 200, 380, 225). Without a widget the caller gets a default CRect.
void CWnd::GetWindowRect(LPRECT rect) const
{
    const QWidget* widget = detail::WidgetOf(m_hWnd);
    if (rect == nullptr)
        return;
    if (widget == nullptr) {
        *rect = CRect();
        return;
    }
    *rect = widget->isWindow() ? ToRect(widget->frameGeometry()) : ToRect(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
}

void CWnd::GetClientRect(LPRECT rect) const
{
    const QWidget* widget = detail::WidgetOf(m_hWnd);
    if (rect != nullptr)
        *rect = widget != nullptr ? CRect(0, 0, widget->width(), widget->height()) : CRect();
}

void CWnd::ScreenToClient(LPPOINT point) const
{
    const QWidget* widget = detail::WidgetOf(m_hWnd);
    if (widget == nullptr || point == nullptr)
        return;
    const QPoint p = widget->mapFromGlobal(QPoint(point->x, point->y));
    *point = POINT { p.x(), p.y() };
}

// Each corner goes through the point overload, which leaves it alone without a widget, so the
// rectangle then comes back unchanged. With the client area at (100, 50) on the screen, (110, 70,
// 150, 90) becomes (10, 20, 50, 40).
void CWnd::ScreenToClient(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    POINT topLeft { rect->left, rect->top };
    POINT bottomRight { rect->right, rect->bottom };
    ScreenToClient(&topLeft);
    ScreenToClient(&bottomRight);
    *rect = CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void CWnd::ClientToScreen(LPPOINT point) const
{
    const QWidget* widget = detail::WidgetOf(m_hWnd);
    if (widget == nullptr || point == nullptr)
        return;
    const QPoint p = widget->mapToGlobal(QPoint(point->x, point->y));
    *point = POINT { p.x(), p.y() };
}

void CWnd::ClientToScreen(LPRECT rect) const
{
    if (rect == nullptr)
        return;
    POINT topLeft { rect->left, rect->top };
    POINT bottomRight { rect->right, rect->bottom };
    ClientToScreen(&topLeft);
    ClientToScreen(&bottomRight);
    *rect = CRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

void CWnd::MoveWindow(int x, int y, int width, int height, BOOL repaint)
{
    QWidget* widget = detail::WidgetOf(m_hWnd);
    if (widget == nullptr)
        return;
    // A top-level window is placed by its frame and sized by its client area: the frame is the
    // window system's and is not known before the window is shown.
    widget->move(x, y);
    // A negative size, as from a RECT with its edges swapped, is taken as 0.
    widget->resize(std::max(width, 0), std::max(height, 0));
    // Comes after both the move and the resize, so that a WM_SIZE handler finds the final
    // geometry. The handler may destroy the window; Invalidate looks the widget up again.
    detail::ReportSize(m_hWnd);
    if (repaint)
        Invalidate();
}

void CWnd::MoveWindow(const RECT& rect, BOOL repaint)
{
    MoveWindow(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, repaint);
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags)
{
    QWidget* widget = detail::WidgetOf(m_hWnd);
    if (widget == nullptr)
        return FALSE;
    if (!(flags & SWP_NOMOVE))
        widget->move(x, y);
    if (!(flags & SWP_NOSIZE))
        widget->resize(std::max(cx, 0), std::max(cy, 0));
    detail::ReportSize(m_hWnd);
    // Only a null insertAfter raises the window; with any other value the stacking order stays as
    // it is.
    if (!(flags & SWP_NOZORDER) && insertAfter == nullptr)
        widget->raise();
    // Goes through ShowWindow so that WM_SHOWWINDOW is sent. SW_SHOWNA keeps the active window
    // active, and showing wins when both flags are set.
    if (flags & SWP_SHOWWINDOW)
        ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    else if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

// update() only schedules the painting, so several calls before the next pass of the event loop
// lead to one paint. The erase argument has no effect.
void CWnd::Invalidate(BOOL)
{
    if (QWidget* widget = detail::WidgetOf(m_hWnd))
        widget->update();
}

void CWnd::InvalidateRect(const RECT* rect, BOOL)
{
    QWidget* widget = detail::WidgetOf(m_hWnd);
    if (widget == nullptr)
        return;
    if (rect == nullptr)
        widget->update();
    else
        widget->update(QRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top));
}

void CWnd::UpdateWindow()
{
    QWidget* widget = detail::WidgetOf(m_hWnd);
    // Unlike update(), repaint() paints before it returns.
    if (widget != nullptr && widget->isVisible())
        widget->repaint();
}

CWnd* CWnd::SetFocus()
{
    // Read before the activation below can move the focus.
    CWnd* previous = GetFocus();
    if (QWidget* widget = detail::WidgetOf(m_hWnd)) {
        // Qt gives a widget the keyboard focus only in the active window; elsewhere setFocus() is
        // just remembered until the window is activated. A hidden window is not activated, so
        // there the focus waits.
        if (widget->window()->isVisible())
            widget->window()->activateWindow();
        widget->setFocus(Qt::OtherFocusReason);
    }
    return previous;
}

CWnd* CWnd::GetFocus()
{
    QWidget* widget = QApplication::focusWidget();
    // When no widget holds the focus, the active window may still remember which of its children
    // is to have it.
    if (widget == nullptr && QApplication::activeWindow() != nullptr)
        widget = QApplication::activeWindow()->focusWidget();
    return WndOfWidget(widget);
}

BOOL CWnd::SetForegroundWindow()
{
    QWidget* widget = detail::WidgetOf(m_hWnd);
    if (widget == nullptr)
        return FALSE;
    // window() is the enclosing top-level widget, so a call on a control brings its whole window
    // forward. TRUE means that the request was made; the window system may still decline it.
    widget->window()->raise();
    widget->window()->activateWindow();
    return TRUE;
}

void CWnd::BringWindowToTop()
{
    if (QWidget* widget = detail::WidgetOf(m_hWnd))
        widget->window()->raise();
}

CWnd* CWnd::SetActiveWindow()
{
    CWnd* previous = WndOfWidget(QApplication::activeWindow());
    if (QWidget* widget = detail::WidgetOf(m_hWnd))
        widget->window()->activateWindow();
    return previous;
}

CWnd& detail::ForeignPopup()
{
    // One object for the whole process, made on the first call. Callers can recognise a foreign
    // popup by its address.
    static CWnd popup;
    return popup;
}

CWnd* CWnd::GetLastActivePopup() const
{
    QWidget* const own = detail::WidgetOf(m_hWnd);
    QWidget* const popup = QApplication::activeModalWidget();
    // No modal window is open, or this window is the modal one or lies inside it, so nothing
    // stands above it.
    if (own == nullptr || popup == nullptr || popup == own->window())
        return const_cast<CWnd*>(this);
    // A popup of this window is one whose chain of parents leads to it.
    bool owned = false;
    // Top-level windows are compared, so a popup whose parent is a mere control of this window
    // counts too. So does a message box over a dialog over this window: the climb passes the
    // dialog and goes on.
    for (const QWidget* w = popup->parentWidget(); w != nullptr && !owned; w = w->parentWidget())
        owned = w->window() == own->window();
    if (!owned)
        return const_cast<CWnd*>(this);
    // The window found must have the popup itself as its widget; otherwise the popup is reported
    // as foreign.
    if (CWnd* wnd = WndOfWidget(popup); wnd != nullptr && detail::WidgetOf(wnd->m_hWnd) == popup)
        return wnd;
    return &detail::ForeignPopup();
}

BOOL CWnd::FlashWindow(BOOL invert)
{
    QWidget* widget = detail::WidgetOf(m_hWnd);
    if (widget == nullptr)
        return FALSE;
    // QApplication::alert does nothing for a window that is already active. With FALSE the call
    // only reports the state.
    if (invert)
        QApplication::alert(widget->window(), kFlashMilliseconds);
    return widget->window()->isActiveWindow() ? TRUE : FALSE;
}
