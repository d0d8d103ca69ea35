// CWnd: a window of the window table with its message map and, unless it is message-only, a Qt
// widget as its peer. Handlers run on the thread that created the window; a window is destroyed on
// that thread too, and every window operation below is for that thread only.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Object.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinMessages.h"
#include "platform/ui/WndConstants.h"


class CWnd;

namespace detail {
// The message layer's way into a window's protected WindowProc.
LRESULT CallWindowProc(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam);
// Stands for a popup that has no window object of ours.
CWnd& ForeignPopup();
} // namespace detail

class CWnd : public CObject {
public:
    CWnd();
    // A window still alive leaves the table without WM_DESTROY: the derived handlers are gone.
    ~CWnd() override;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // Every handle of the process belongs to a CWnd, so both give the window's object; null for
    // a stale handle. Safe from any thread; the object is safe to use on its window's thread.
    static CWnd* FromHandle(HWND hwnd);
    static CWnd* FromHandlePermanent(HWND hwnd);

    // parent: null, HWND_MESSAGE for a message-only window, or a live window. Sends WM_CREATE
    // (lParam: the CREATESTRUCT); a handler's -1 destroys the window again and fails the call.
    // FALSE too when the object already has a window or the parent is stale.
    // A window that is not message-only gets a widget of its class ("STATIC", "BUTTON"; any other
    // name gives a plain widget); a WS_CHILD window's id is its control ID, and the position is
    // in the parent's client coordinates (screen coordinates for a top-level window). WM_SIZE
    // follows WM_CREATE.
    virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU id, LPVOID param = nullptr);
    // A child control of parent: style gains WS_CHILD.
    BOOL Create(LPCTSTR className, LPCTSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Sends WM_DESTROY, destroys the child windows (and the windows this one owns), sends
    // WM_NCDESTROY, makes the handle stale, then calls PostNcDestroy (which may delete the object).
    // FALSE without a window or off the window's thread.
    virtual BOOL DestroyWindow();
    // Takes over a live window of another object: messages to the handle now reach this object's
    // map, and its default processing stays that of the window's class. FALSE when this object
    // already has a window or the handle is stale.
    BOOL SubclassWindow(HWND hwnd);
    BOOL SubclassDlgItem(UINT id, CWnd* parent);

    // The owner is kept by handle, with or without a window of this object's own; an owner
    // without a window is none.
    void SetOwner(CWnd* owner);
    // The owner while its window lives, else the parent.
    CWnd* GetOwner() const;
    // The parent given to CreateEx; null for top-level and message-only windows.
    CWnd* GetParent() const;

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    // Control IDs and the child controls of a window.
    int GetDlgCtrlID() const;
    // The direct child with control ID id; null when there is none.
    CWnd* GetDlgItem(int id) const;
    void SetDlgItemText(int id, LPCTSTR text);
    int GetDlgItemText(int id, CString& text) const;
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    // TRUE when wnd is a child window of this one, directly or through other child windows.
    BOOL IsChild(const CWnd* wnd) const;
    DWORD GetStyle() const;

    // Text in the process code page; the widget shows it converted.
    void SetWindowText(LPCTSTR text);
    void GetWindowText(CString& text) const;
    int GetWindowTextLength() const;

    // Visibility and input. ShowWindow sends WM_SHOWWINDOW before the visibility changes and
    // returns whether the window was visible before; IsWindowVisible also needs every parent
    // visible. EnableWindow returns whether the window was disabled before.
    BOOL ShowWindow(int command);
    BOOL IsWindowVisible() const;
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const;

    // Rectangles: a window's in screen coordinates, its client area from (0, 0).
    void GetWindowRect(LPRECT rect) const;
    void GetClientRect(LPRECT rect) const;
    void ScreenToClient(LPPOINT point) const;
    void ScreenToClient(LPRECT rect) const;
    void ClientToScreen(LPPOINT point) const;
    void ClientToScreen(LPRECT rect) const;
    // In the parent's client coordinates (screen coordinates for a top-level window); sends
    // WM_SIZE when the size changed.
    void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
    void MoveWindow(const RECT& rect, BOOL repaint = TRUE);
    BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);

    // Timers (WndTimer.cpp): every elapse milliseconds (10 at least) the window's thread, in its
    // Qt event loop, sends the window WM_TIMER with wParam id. Setting an id that is set already
    // restarts it with the new elapse. SetTimer returns id; 0 for id 0, a callback (none is
    // supported), a call off the window's thread or a window without a widget. A window's timers
    // stop when it is destroyed. KillTimer: FALSE when the window has no such timer.
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, void* callbackMustBeNull);
    BOOL KillTimer(UINT_PTR id);

    // Painting: Invalidate schedules a WM_PAINT, UpdateWindow runs a pending one now.
    void Invalidate(BOOL erase = TRUE);
    void InvalidateRect(const RECT* rect, BOOL erase = TRUE);
    void UpdateWindow();

    // Focus and activation. SetFocus and SetActiveWindow return the window that had it before.
    CWnd* SetFocus();
    static CWnd* GetFocus();
    BOOL SetForegroundWindow();
    void BringWindowToTop();
    CWnd* SetActiveWindow();
    // The window's active popup: a modal window above it that it owns (a dialog, a message box)
    // and that has the input, else the window itself. A popup that is none of our windows (a
    // message box) is detail::ForeignPopup(), a window object without a window.
    CWnd* GetLastActivePopup() const;
    // With invert TRUE, draws the user's eye to the window once, as the desktop does it (the
    // caption or the task bar). Whether the window is the active one.
    BOOL FlashWindow(BOOL invert);

    // Offers a message to this window before it is dispatched; TRUE eats it. Nothing by default.
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Offers msg to the PreTranslateMessage of its window, then of each parent up to, but not
    // including, stop; TRUE as soon as one of them eats it.
    static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);

    HWND m_hWnd {};

protected:
    // The message map first (the class's entries, then its bases'), else DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // What a window does with a message that no entry handles: nothing, returning 0.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // TRUE when an entry of the map chain handled the message; its result in *result. WM_NOTIFY
    // goes through OnNotify.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // A notification (lParam: its NMHDR) before the map: the map's ON_NOTIFY entries by default.
    // TRUE when handled, with the result in *result.
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void PostNcDestroy();
    // The default processing of the message being handled.
    LRESULT Default();

    // The default handlers that the ON_WM_ entries name; each does the default processing.
    void OnPaint();
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnShowWindow(BOOL show, UINT status);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);
    void OnTimer(UINT_PTR nIDEvent);

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    HWND m_hWndOwner {};

private:
    friend LRESULT detail::CallWindowProc(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL DispatchMap(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Runs a map entry of one of the framework's handler shapes.
    LRESULT CallEntry(const AFX_MSGMAP_ENTRY& entry, WPARAM wParam, LPARAM lParam);
};
