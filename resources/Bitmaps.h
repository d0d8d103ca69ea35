// IDs of the library's bitmap resources; the bitmaps themselves are data registered with the
// library's module.
#pragma once

#include "platform/core/WinTypes.h"

// The history grid's image strip: 32 x 16 images, mask colour RGB(192, 192, 192).
inline constexpr UINT IDB_GRID_IMAGES = 1202;
