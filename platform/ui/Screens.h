// The screens' work areas, in the coordinates windows are placed in: where a window may be put
// so that the user can reach it.
#pragma once

#include "platform/ui/Geometry.h"

#include <vector>

namespace detail {

// The part of each screen that windows may cover (the screen less panels and docks), primary
// screen first; empty without a GUI application.
std::vector<CRect> ScreenWorkAreas();
// The work area of the screen that holds most of rect; the primary screen's when rect lies on
// none; an empty rectangle without a GUI application.
CRect WorkAreaFor(const CRect& rect);
// Whether at least minVisible pixels of rect, both across and down (rect's own size where that is
// smaller), lie within one work area: a window placed there can still be caught and dragged.
bool IsOnSomeScreen(const CRect& rect, int minVisible);

} // namespace detail
