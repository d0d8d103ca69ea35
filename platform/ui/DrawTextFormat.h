// How DrawText reads its format: Qt's text flags for the DT_ flags, ellipsis, the prefix '&', and
// texts of the process code page as Qt strings.
#pragma once

#include "platform/core/WinTypes.h"

class QFontMetrics;
class QFontMetricsF;
class QString;

namespace detail {

// count in bytes, -1 for a terminated text; an empty string for a null text.
QString FromCodePage(LPCTSTR text, int count);
// Alignment, line mode, clipping and prefix flags of QPainter::drawText for a DrawText format.
int TextFlags(UINT format);
// Shortens each line that does not fit the width when the format asks for an ellipsis.
QString ElideLines(const QString& text, UINT format, int width, const QFontMetrics& metrics);
// The advance of the widest line as shown, in whole pixels as TextWidth counts them.
int LinesWidth(const QString& text, UINT format, const QFontMetricsF& metrics);
// A text's advance rounded up to whole pixels. Qt elides a text at its fractional advance, so a
// box of this width holds the text whole where a rounded width could cut its last character.
int TextWidth(const QString& text, const QFontMetricsF& metrics);

} // namespace detail
