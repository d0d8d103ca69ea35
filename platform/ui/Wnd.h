// CWnd: a window of the window table with its message map. Handlers run on the thread that
// created the window; a window is destroyed on that thread too.
#pragma once

#include "platform/core/Object.h"
#include "platform/ui/MessageMap.h"
#include "platform/ui/Messages.h"
#include "platform/ui/WinMessages.h"

class CWnd;

namespace detail {
// The message layer's way into a window's protected WindowProc.
LRESULT CallWindowProc(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam);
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
    virtual BOOL CreateEx(DWORD exStyle, LPCTSTR className, LPCTSTR windowName, DWORD style, int x, int y, int width,
                          int height, HWND parent, HMENU id, LPVOID param = nullptr);
    // Sends WM_DESTROY and WM_NCDESTROY, makes the handle stale, then calls PostNcDestroy (which
    // may delete the object). FALSE without a window or off the window's thread.
    virtual BOOL DestroyWindow();

    // The owner is kept by handle, with or without a window of this object's own; an owner
    // without a window is none.
    void SetOwner(CWnd* owner);
    // The owner while its window lives, else the parent.
    CWnd* GetOwner() const;
    // The parent given to CreateEx; null for top-level and message-only windows.
    CWnd* GetParent() const;

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

    HWND m_hWnd {};

protected:
    // The message map first (the class's entries, then its bases'), else DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // What a window does with a message that no entry handles: nothing, returning 0.
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // TRUE when an entry of the map chain handled the message; its result in *result.
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    virtual void PostNcDestroy();

    static const AFX_MSGMAP* GetThisMessageMap();
    virtual const AFX_MSGMAP* GetMessageMap() const;

    HWND m_hWndOwner {};

private:
    friend LRESULT detail::CallWindowProc(CWnd& wnd, UINT message, WPARAM wParam, LPARAM lParam);
};
