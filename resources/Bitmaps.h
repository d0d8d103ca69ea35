// IDs of the library's bitmap resources; the bitmaps themselves are data registered with the
// library's module.
#pragma once

#include "platform/core/WinTypes.h"

// The history grid's image strip: 32 x 16 images, mask colour RGB(192, 192, 192).
inline constexpr UINT IDB_GRID_IMAGES = 1202;
// The settings dialog's button images: a strip of eight 16 x 16 images (4 search, 5 add, 6 modify,
// 7 delete), mask colour RGB(192, 192, 192).
inline constexpr UINT IDB_SETTINGS_BUTTONS = 1200;
// The settings dialog's sound images: 16 x 16, image 0 play, same mask colour.
inline constexpr UINT IDB_SETTINGS_SOUND = 1201;
