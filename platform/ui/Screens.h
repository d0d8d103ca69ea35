// The screens of the desktop, as windows that place themselves from a stored position need them.
#pragma once

#include "platform/ui/Geometry.h"

namespace detail {

// Whether any part of rect (screen coordinates) lies on one of the desktop's screens; false
// without a widget application, which has no screens.
bool TouchesAScreen(const RECT& rect);

} // namespace detail
