// The host's utility library: fitting a font to a rectangle.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/DC.h"
#include "platform/ui/Font.h"
#include "platform/ui/Geometry.h"

// Replaces font by the same face, weight and style at the largest height at which text, drawn on
// one line with dc (a measuring DC of the screen when null), fits rect's width and height. With
// text too wide even at one pixel the height is one pixel. FALSE, with the font untouched, for an
// empty rectangle or a font that holds nothing.
BOOL CalcFontSize(CDC* dc, const CString& text, const CRect& rect, CFont& font);
