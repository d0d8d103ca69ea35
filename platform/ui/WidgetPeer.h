// The widget peers of windows: the Qt widget each window that is not message-only has, the
// window class's default processing, and the peers' own records (control ID, style, text).
#pragma once

#include "platform/ui/WinMessages.h"

#include <string>
#include <vector>

class QFont;
class QWidget;

namespace detail {

// Makes the widget of a window that CreateEx has just entered in the window table: a child of
// the parent's widget for WS_CHILD windows, else a window of its own (above the parent's window
// when there is one). false when the window gets no widget: message-only, a child of a window
// without one, or any window while the process runs no Qt widget application.
bool CreatePeer(HWND hwnd, const CREATESTRUCT& create);
// Destroys the widget of a window, if it has one. A widget in the middle of one of its own
// events is hidden at once and deleted when the event is over.
void DestroyPeer(HWND hwnd);
// The windows whose widgets are children of this window's widget, owned windows included.
std::vector<HWND> ChildWindows(HWND hwnd);

// The window of a widget: its own for a peer, else that of its nearest peer ancestor (the
// internal widgets of a composite control); null when none.
HWND WindowOfWidget(QWidget* widget);

// What a peer knows of its window; zero values for a window without a widget.
UINT PeerControlId(HWND hwnd);
DWORD PeerStyle(HWND hwnd);
// The BS_ type of a button window (push button, default push button, check box); -1 for a window
// of another class.
int PeerButtonType(HWND hwnd);

// The default processing of the window's class: text, fonts, the button messages, WM_CLOSE;
// 0 for what the class does not handle.
LRESULT PeerDefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Sends WM_SIZE with the widget's client size when it differs from the last size sent.
void ReportSize(HWND hwnd);

// The font that a dialog's controls inherit from it; set on the dialog's widget.
void SetPeerFont(HWND hwnd, const QFont& font);

} // namespace detail
