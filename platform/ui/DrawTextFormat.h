// How DrawText reads its format: Qt's text flags for the DT_ flags, ellipsis, the prefix '&', and
// texts of the process code page as Qt strings.
#pragma once

#include "platform/core/WinTypes.h"

class QFontMetrics;
class QString;

namespace detail {

// count in bytes, -1 for a terminated text; an empty string for a null text.
QString FromCodePage(LPCTSTR text, int count);
// Alignment, line mode, clipping and prefix flags of QPainter::drawText for a DrawText format.
int TextFlags(UINT format);
// Shortens each line that does not fit the width when the format asks for an ellipsis.
QString ElideLines(const QString& text, UINT format, int width, const QFontMetrics& metrics);
// The advance of the widest line as shown.
int LinesWidth(const QString& text, UINT format, const QFontMetrics& metrics);

} // namespace detail
