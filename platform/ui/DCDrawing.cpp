// What a CDC draws and measures with the objects selected into it: lines, rectangles and text.
#include "platform/ui/DC.h"

#include "platform/ui/DcState.h"
#include "platform/ui/DrawTextFormat.h"

#include <QColor>
#include <QFontInfo>
#include <QPolygon>
#include <QRect>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

// The three-part QColor is fully opaque.
QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// A framework rectangle with its right and bottom edges outside it, as a Qt rectangle; an
// inverted rectangle comes out normalised.
QRect ToQRect(int left, int top, int right, int bottom)
{
    // Swapping lets callers pass negative extents: left 10 and right 4 become left 4 and width 6.
    if (left > right)
        std::swap(left, right);
    if (top > bottom)
        std::swap(top, bottom);
    return QRect(left, top, right - left, bottom - top);
}

// Colours the pixels from "from" towards "to", the end excluded, as the framework
// draws a one-pixel solid line.
void PlotLine(QPainter& painter, const QColor& color, QPoint from, QPoint to)
{
    const int dx = std::abs(to.x() - from.x());
    const int dy = std::abs(to.y() - from.y());
    // With the end excluded, a line that goes nowhere has no pixels.
    if (dx == 0 && dy == 0)
        return;
    if (dy == 0 || dx == 0) {
        // Straight lines are rectangles one pixel across, from the start up to the end.
        const auto span = [](int start, int end) { return end > start ? std::pair(start, end) : std::pair(end + 1, start + 1); };
        // Going right from 2 to 5 gives 2 up to 5, pixels 2, 3 and 4. Going left from 5 to 2, span
        // gives 3 up to 6, pixels 5, 4 and 3. Either way the start is coloured and the end is not.
        const auto [x0, x1] = dy == 0 ? span(from.x(), to.x()) : std::pair(from.x(), from.x() + 1);
        const auto [y0, y1] = dx == 0 ? span(from.y(), to.y()) : std::pair(from.y(), from.y() + 1);
        painter.fillRect(QRect(x0, y0, x1 - x0, y1 - y0), color);
        return;
    }
    const int sx = to.x() > from.x() ? 1 : -1;
    const int sy = to.y() > from.y() ? 1 : -1;
    QPolygon points;
    int x = from.x();
    int y = from.y();
    // Bresenham's algorithm: error tracks how far the pixels stray from the true line and decides
    // whether x, y or both step. From (0,0) to (3,1), error starts at 2 and the points are (0,0),
    // (1,0) and (2,1).
    int error = dx - dy;
    // The test comes before the append, so the end point is never added.
    while (x != to.x() || y != to.y()) {
        points.append(QPoint(x, y));
        // Both tests must use the value from before either step, as the first one changes error.
        const int twice = 2 * error;
        if (twice > -dy) {
            error -= dy;
            x += sx;
        }
        if (twice < dx) {
            error += dx;
            y += sy;
        }
    }
    painter.setPen(QPen(color, 1));
    // Antialiasing would spread each point over its neighbours, so it is switched off.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.drawPoints(points);
}

// Unlisted styles come out solid. PS_NULL does not get this far, since LineTo returns before
// asking.
Qt::PenStyle ToQtPenStyle(int style)
{
    switch (style) {
    case PS_DASH:
        return Qt::DashLine;
    case PS_DOT:
        return Qt::DotLine;
    case PS_DASHDOT:
        return Qt::DashDotLine;
    case PS_DASHDOTDOT:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

} // namespace

BOOL GetTextExtentPoint32(HDC dc, LPCTSTR text, int count, LPSIZE size)
{
    const CDC* const cdc = CDC::FromHandle(dc);
    // A negative count is refused here, so -1 does not stand for a terminated text as it does in
    // DrawText. On failure size is left untouched.
    if (cdc == nullptr || size == nullptr || text == nullptr || count < 0)
        return FALSE;
    *size = cdc->GetTextExtent(text, count);
    return TRUE;
}

CPoint CDC::MoveTo(int x, int y)
{
    const QPoint previous = std::exchange(m_state->position, QPoint(x, y));
    return { previous.x(), previous.y() };
}

BOOL CDC::LineTo(int x, int y)
{
    // The position moves before any early return, so a chain of LineTo calls stays in step even
    // with a null pen or no painter.
    const QPoint from = std::exchange(m_state->position, QPoint(x, y));
    const detail::PenSpec& pen = m_state->penSpec;
    QPainter* const painter = m_state->painter;
    if (painter == nullptr || pen.style == PS_NULL)
        return TRUE;
    // Width 0 counts as one pixel too. PlotLine leaves out the end pixel, which the next segment
    // then colours as its start.
    if (pen.style == PS_SOLID && pen.width <= 1) {
        PlotLine(*painter, ToQColor(pen.color), from, QPoint(x, y));
        return TRUE;
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Qt treats width 0 as a special cosmetic pen, so the width is raised to at least 1.
    painter->setPen(QPen(ToQColor(pen.color), std::max(pen.width, 1), ToQtPenStyle(pen.style), Qt::RoundCap, Qt::RoundJoin));
    painter->drawLine(from, QPoint(x, y));
    return TRUE;
}

CPoint CDC::GetCurrentPosition() const
{
    return { m_state->position.x(), m_state->position.y() };
}

void CDC::FillSolidRect(LPCRECT rect, COLORREF color)
{
    if (rect != nullptr)
        FillSolidRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, color);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF color)
{
    // Set even when there is no painter, because later opaque text and GetBkColor read it.
    m_state->bkColor = color;
    if (m_state->painter != nullptr)
        m_state->painter->fillRect(ToQRect(x, y, x + cx, y + cy), ToQColor(color));
}

void CDC::FillRect(LPCRECT rect, CBrush* brush)
{
    detail::BrushSpec spec;
    // The brush is read directly and not selected, so the DC's own brush and background colour
    // stay as they were.
    if (rect == nullptr || brush == nullptr || !detail::GetBrush(brush->m_hObject, spec) || spec.style == BS_NULL || m_state->painter == nullptr)
        return;
    m_state->painter->fillRect(ToQRect(rect->left, rect->top, rect->right, rect->bottom), ToQColor(spec.color));
}

void CDC::Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight)
{
    if (rect != nullptr)
        Draw3dRect(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top, topLeft, bottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight)
{
    // The framework's four strips: the corners top right and bottom left go to bottomRight.
    FillSolidRect(x, y, cx - 1, 1, topLeft);
    FillSolidRect(x, y, 1, cy - 1, topLeft);
    // The negative width relies on ToQRect's swap. For a 10 by 5 rectangle at (0,0) this runs from
    // x 10 back to 9 and fills column 9; the next call likewise fills row 4. Being last,
    // bottomRight is also left as the background colour.
    FillSolidRect(x + cx, y, -1, cy, bottomRight);
    FillSolidRect(x, y + cy, cx, -1, bottomRight);
}

int CDC::DrawText(LPCTSTR text, int count, LPRECT rect, UINT format)
{
    if (text == nullptr || rect == nullptr || !detail::HasGuiApp())
        return 0;
    QString qtext = detail::FromCodePage(text, count);
    // The pairs go first; replacing lone carriage returns before them would turn each pair into
    // two line breaks.
    qtext.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QFontMetrics metrics = m_state->Metrics();
    const int flags = detail::TextFlags(format);
    const QRect box = ToQRect(rect->left, rect->top, rect->right, rect->bottom);
    // Shortened before the branches split, so that measuring and drawing work on the same text.
    qtext = detail::ElideLines(qtext, format, box.width(), metrics);

    if ((format & DT_CALCRECT) != 0) {
        // Wrapped text takes the rectangle's width, widened for a word longer than it. Lines that
        // do not wrap keep their own width, measured as GetTextExtent measures.
        const bool wraps = (format & DT_SINGLELINE) == 0 && (format & DT_WORDBREAK) != 0;
        // The huge height keeps the layout from being limited vertically, and the division by 4
        // leaves room to add the rectangle's top without overflow. An empty rectangle is measured
        // as one pixel wide.
        QSize size = wraps ? metrics.boundingRect(QRect(rect->left, rect->top, std::max(box.width(), 1), INT_MAX / 4), flags, qtext).size()
                           : metrics.size(flags, qtext);
        if (!wraps)
            size.setWidth(detail::LinesWidth(qtext, format, m_state->MetricsF()));
        // The top-left corner stays put and only right and bottom move: left 10 with a width of 40
        // gives right 50.
        rect->right = rect->left + size.width();
        rect->bottom = rect->top + size.height();
        return size.height();
    }

    // Laid out with the same box and flags as the drawing, this gives both the background area and
    // the return value, so it is needed even without a painter.
    const QRect drawn = metrics.boundingRect(box, flags, qtext);
    if (QPainter* const painter = m_state->painter) {
        // The background is cut to the box unless DT_NOCLIP lets the text run outside it.
        if (m_state->bkMode == OPAQUE)
            painter->fillRect((format & DT_NOCLIP) != 0 ? drawn : drawn.intersected(box), ToQColor(m_state->bkColor));
        // Set on every call, since line drawing changes the same painter's pen.
        painter->setFont(m_state->qfont);
        painter->setPen(ToQColor(m_state->textColor));
        painter->drawText(box, flags, qtext);
    }
    // With the rectangle's top at 10 and a text 12 high placed at 18, the result is 18 + 12 - 10 =
    // 20, not 12.
    if ((format & DT_SINGLELINE) != 0 && (format & (DT_VCENTER | DT_BOTTOM)) != 0)
        return drawn.top() + drawn.height() - rect->top;
    return drawn.height();
}

int CDC::DrawText(const CString& text, LPRECT rect, UINT format)
{
    return DrawText(text.GetString(), text.GetLength(), rect, format);
}

BOOL CDC::TextOut(int x, int y, LPCTSTR text, int count)
{
    if (text == nullptr || !detail::HasGuiApp())
        return FALSE;
    QPainter* const painter = m_state->painter;
    // A DC without a painter still reports success, having discarded the text.
    if (painter == nullptr)
        return TRUE;
    const QString qtext = detail::FromCodePage(text, count);
    const QFontMetrics metrics = m_state->Metrics();
    // The width comes from the same TextWidth call as in GetTextExtent, so the background matches
    // what a caller measured.
    if (m_state->bkMode == OPAQUE)
        painter->fillRect(QRect(x, y, detail::TextWidth(qtext, m_state->MetricsF()), metrics.height()), ToQColor(m_state->bkColor));
    painter->setFont(m_state->qfont);
    painter->setPen(ToQColor(m_state->textColor));
    // Qt places text by its baseline, so the ascent is added to keep y as the top: y 20 with
    // ascent 12 draws at 32.
    painter->drawText(QPoint(x, y + metrics.ascent()), qtext);
    return TRUE;
}

BOOL CDC::TextOut(int x, int y, const CString& text)
{
    return TextOut(x, y, text.GetString(), text.GetLength());
}

CSize CDC::GetTextExtent(LPCTSTR text, int count) const
{
    // Bad input, or no GUI application to supply fonts, gives an empty size.
    if (text == nullptr || count < 0 || !detail::HasGuiApp())
        return {};
    const QFontMetricsF metrics = m_state->MetricsF();
    // The width is taken from the fractional metrics and the height from the integer ones, so the
    // height depends on the font and not on the text.
    return { detail::TextWidth(detail::FromCodePage(text, count), metrics), m_state->Metrics().height() };
}

CSize CDC::GetTextExtent(const CString& text) const
{
    return GetTextExtent(text.GetString(), text.GetLength());
}

BOOL CDC::GetTextMetrics(LPTEXTMETRIC metrics) const
{
    if (metrics == nullptr || !detail::HasGuiApp())
        return FALSE;
    // The internal leading is the line height beyond the font's pixel size: 16 less 13 gives 3,
    // and never below 0. QFontInfo is asked because a QFont set in points reports no pixel size of
    // its own.
    const QFontMetrics fm = m_state->Metrics();
    const QFont& font = m_state->qfont;
    *metrics = TEXTMETRIC {
        .tmHeight = fm.height(),
        .tmAscent = fm.ascent(),
        .tmDescent = fm.descent(),
        .tmInternalLeading = std::max(0, fm.height() - QFontInfo(font).pixelSize()),
        .tmExternalLeading = std::max(0, fm.leading()),
        .tmAveCharWidth = fm.averageCharWidth(),
        .tmMaxCharWidth = fm.maxWidth(),
        .tmWeight = font.weight(),
        .tmItalic = static_cast<BYTE>(font.italic() ? 1 : 0),
        .tmUnderlined = static_cast<BYTE>(font.underline() ? 1 : 0),
        .tmStruckOut = static_cast<BYTE>(font.strikeOut() ? 1 : 0),
    };
    return TRUE;
}
