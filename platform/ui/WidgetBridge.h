// Where the window layer and the drawing layer meet on Qt: a window's widget, the painter of the
// paint in progress, and the Qt font behind a font handle. Only the two layers use this.
#pragma once

#include "platform/ui/WinMessages.h"

class QFont;
class QPainter;
class QWidget;

struct HFONT__;
using HFONT = HFONT__*;

namespace detail {

// The window layer's side: the widget of a window; null for a message-only or stale window.
// On the window's thread only.
QWidget* WidgetOf(HWND hwnd);

// The drawing layer's side. A widget's paint event brackets its WM_PAINT with Begin/EndPaint so
// that a paint DC made for the window draws with that event's painter.
void BeginPaint(HWND hwnd, QPainter& painter);
void EndPaint(HWND hwnd);
// The painter of the paint event the window is in on this thread, or null outside one.
QPainter* ActivePainter(HWND hwnd);
// The Qt font of a font handle (CFont), or null for a null or deleted font.
const QFont* FontOf(HFONT font);

} // namespace detail
