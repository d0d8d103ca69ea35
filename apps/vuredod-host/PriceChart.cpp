// Painting the price chart: a time axis and a price axis fitted to what there is to show.
#include "apps/vuredod-host/PriceChart.h"

#include "apps/vuredod-host/HostTexts.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace detail {
namespace {

// Builds the chart's model from raw prices and alert firings, and paints it with axes fitted to
// that model. MakeChartModel scales the prices and places the marks; SetModel stores the result
// and asks for a repaint when it differs. On each paint RangesOf finds the time and price limits,
// PlotRect finds the area left beside the labels, and Map turns a time and price into a pixel.
// PointAt goes through the same three, so it agrees with what is painted for the current model and
// size.
constexpr int kMargin = 6;
// Less than a minute of prices is spread over a minute, so that the first points are not a wall.
constexpr double kShortestSpan = 60.0;
// A target for NiceStep, which rounds the step up, so the range is cut into five parts or fewer.
constexpr int kPriceTicks = 5;
// The most steps TimeStep lets the span hold, as long as its table has a step large enough.
constexpr int kMaxTimeTicks = 6;
// Also the width by which the clip is widened, so that marks on the plot's edge are drawn whole.
constexpr double kMarkRadius = 4.0;

// The price line's value at a time: the latest point at or before it, else the first.
double PriceAt(const std::vector<ChartPoint>& points, std::int32_t seconds)
{
    // Needs points in ascending order of time and at least one of them. With points at 100 and
    // 200, second 150 gives the price at 100, second 200 the one at 200, and second 50 falls back
    // to the first.
    const auto after = std::upper_bound(points.begin(), points.end(), seconds,
                                        [](std::int32_t s, const ChartPoint& p) { return s < p.seconds; });
    return after == points.begin() ? points.front().price : std::prev(after)->price;
}

// A step of 1, 2 or 5 times a power of ten that cuts span into about count parts.
double NiceStep(double span, int count)
{
    // span must be above zero for the logarithm; the padding in RangesOf sees to that.
    const double rough = span / count;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : { 1.0, 2.0, 5.0 }) {
        if (factor * power >= rough)
            return factor * power;
    }
    // Reached when the rough step is over five times the power: a span of 3.3 in 5 parts gives
    // 0.66, with a power of 0.1, and so a step of 1.
    return 10.0 * power;
}

// Takes the shortest step that fits: a span of 16200 seconds holds nine half hours, too many, but
// 4.5 hours, so the step is 3600.
double TimeStep(double span)
{
    // Seconds, from one minute to six hours. They must stay ascending, and whole minutes, since
    // the labels show no seconds.
    constexpr std::array<double, 10> kSteps { 60, 120, 300, 600, 900, 1800, 3600, 7200, 14400, 21600 };
    for (const double step : kSteps) {
        if (span / step <= kMaxTimeTicks)
            return step;
    }
    // Only a span above 36 hours comes here; a full day already fits six steps of 14400.
    return kSteps.back();
}

// Hours and minutes of a count of seconds after midnight: 34200 gives "09:30".
QString ClockText(double seconds)
{
    const int s = static_cast<int>(seconds);
    return QStringLiteral("%1:%2").arg(s / 3600, 2, 10, QLatin1Char('0')).arg(s / 60 % 60, 2, 10, QLatin1Char('0'));
}

} // namespace

PriceChartModel MakeChartModel(QString title, int decimals, std::optional<double> previousClose,
                               const std::vector<bundled::PricePoint>& points, const ChartAlerts& alerts)
{
    PriceChartModel model;
    model.title = std::move(title);
    model.decimals = decimals;
    model.previousClose = previousClose;
    // A raw price of 12345 at 2 decimals becomes 123.45.
    const double scale = std::pow(10.0, decimals);
    model.points.reserve(points.size());
    for (const bundled::PricePoint& point : points)
        model.points.push_back({ point.seconds, point.raw / scale });
    model.thresholds = alerts.thresholds;
    // Runs after the points are filled, because a firing without a price of its own is looked up
    // on the price line.
    for (const Firing& firing : alerts.firings) {
        if (firing.price)
            model.marks.push_back({ firing.seconds, *firing.price });
        else if (!model.points.empty())
            model.marks.push_back({ firing.seconds, PriceAt(model.points, firing.seconds) });
    }
    return model;
}

// Qt fills the background with the palette's Base colour before each paint, so paintEvent does no
// erasing.
PriceChart::PriceChart(bool traditional, QWidget* parent) : QWidget(parent), m_traditional(traditional)
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

// The comparison covers every field of the model. update() only schedules the paint, so several
// changes in a row can end in a single one.
bool PriceChart::SetModel(PriceChartModel model)
{
    if (model == m_model)
        return false;
    m_model = std::move(model);
    update();
    return true;
}

PriceChart::Ranges PriceChart::RangesOf() const
{
    Ranges ranges { 0, 0, 0, 0 };
    bool any = false;
    // The first call replaces the zeros outright; otherwise 0 would stay in the range and stretch
    // both axes down to it.
    const auto take = [&](double seconds, double price) {
        if (!any) {
            ranges = { seconds, seconds, price, price };
            any = true;
        }
        ranges.firstSecond = std::min(ranges.firstSecond, seconds);
        ranges.lastSecond = std::max(ranges.lastSecond, seconds);
        ranges.lowPrice = std::min(ranges.lowPrice, price);
        ranges.highPrice = std::max(ranges.highPrice, price);
    };
    for (const ChartPoint& point : m_model.points)
        take(point.seconds, point.price);
    for (const ChartPoint& mark : m_model.marks)
        take(mark.seconds, mark.price);
    // Lines have no time of their own: they take the price range only.
    const double anySecond = any ? ranges.firstSecond : 0.0;
    // Thresholds and the previous close widen the price range, so their lines are in view even
    // when the price is far from them.
    for (const ThresholdLine& line : m_model.thresholds)
        take(anySecond, line.price);
    if (m_model.previousClose)
        take(anySecond, *m_model.previousClose);

    // Widens evenly about the middle: points at 32400 and 32420 give 32380 to 32440. This also
    // keeps Map from dividing by zero when there is a single point.
    if (ranges.lastSecond - ranges.firstSecond < kShortestSpan) {
        const double middle = (ranges.firstSecond + ranges.lastSecond) / 2.0;
        ranges.firstSecond = middle - kShortestSpan / 2.0;
        ranges.lastSecond = middle + kShortestSpan / 2.0;
    }
    // A flat price still gets a band around it, of one price unit at least.
    const double unit = std::pow(10.0, -m_model.decimals);
    const double span = ranges.highPrice - ranges.lowPrice;
    // A span of 10 gets 0.8 on each side. A flat 50.00 gets 0.5, one percent, and a flat 0 at 2
    // decimals gets 0.01. The pad is above zero in each case, which Map and NiceStep rely on.
    const double pad = span > 0 ? span * 0.08 : std::max(std::abs(ranges.highPrice) * 0.01, unit);
    ranges.lowPrice -= pad;
    ranges.highPrice += pad;
    return ranges;
}

// Depends on the font and the widget's size but not on the model, so the plot does not shift as
// prices change. The title goes above it, the clock labels below and the price labels to the left.
QRectF PriceChart::PlotRect() const
{
    const QFontMetrics metrics(font());
    const double priceWidth = metrics.horizontalAdvance(QStringLiteral("00000.00")) + kMargin;
    const double top = metrics.height() + 2 * kMargin;
    const double bottom = metrics.height() + 2 * kMargin;
    // At least one pixel each way, so that a very small widget does not get a plot of negative
    // size.
    return QRectF(priceWidth + kMargin, top, std::max(1.0, width() - priceWidth - 3.0 * kMargin),
                  std::max(1.0, height() - top - bottom));
}

// Works the ranges out anew on each call, so a point's position can move when the model or the
// size changes.
QPointF PriceChart::PointAt(std::int32_t seconds, double price) const
{
    return Map(RangesOf(), PlotRect(), seconds, price);
}

QPointF PriceChart::Map(const Ranges& ranges, const QRectF& plot, double seconds, double price)
{
    const double x = plot.left() + (seconds - ranges.firstSecond) / (ranges.lastSecond - ranges.firstSecond) * plot.width();
    // Pixels count downwards, so the price is measured up from the bottom: in a range of 49.5 to
    // 50.5, a price of 50.25 lies three quarters of the way up.
    const double y = plot.bottom() - (price - ranges.lowPrice) / (ranges.highPrice - ranges.lowPrice) * plot.height();
    return { x, y };
}

void PriceChart::PaintAxes(QPainter& painter, const Ranges& ranges, const QRectF& plot) const
{
    const QFontMetrics metrics(font());
    const QColor grid = palette().color(QPalette::Mid);
    painter.setPen(grid);
    painter.drawRect(plot);

    const double priceStep = NiceStep(ranges.highPrice - ranges.lowPrice, kPriceTicks);
    // Starts at the first multiple of the step inside the range: 49.5 to 50.5 has a step of 0.2
    // and its first line at 49.6.
    for (double price = std::ceil(ranges.lowPrice / priceStep) * priceStep; price <= ranges.highPrice; price += priceStep) {
        const double y = Map(ranges, plot, ranges.firstSecond, price).y();
        // Width 0 is Qt's cosmetic pen, one pixel wide at any scale. The pen is set again in each
        // round because the label needs another colour.
        painter.setPen(QPen(grid, 0, Qt::DotLine));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(palette().color(QPalette::Text));
        const QRectF label(0, y - metrics.height() / 2.0, plot.left() - kMargin, metrics.height());
        painter.drawText(label, Qt::AlignRight | Qt::AlignVCenter, QString::number(price, 'f', m_model.decimals));
    }

    const double timeStep = TimeStep(ranges.lastSecond - ranges.firstSecond);
    for (double second = std::ceil(ranges.firstSecond / timeStep) * timeStep; second <= ranges.lastSecond; second += timeStep) {
        const double x = Map(ranges, plot, second, ranges.lowPrice).x();
        painter.setPen(QPen(grid, 0, Qt::DotLine));
        painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        painter.setPen(palette().color(QPalette::Text));
        const QString text = ClockText(second);
        const double half = metrics.horizontalAdvance(text) / 2.0;
        // Drawing text at a point places its baseline there, hence the ascent; half the text's
        // width centres it under the line.
        painter.drawText(QPointF(x - half, plot.bottom() + kMargin + metrics.ascent()), text);
    }
}

void PriceChart::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics(font());
    painter.setPen(palette().color(QPalette::Text));
    if (m_model.title.isEmpty()) {
        painter.drawText(rect(), Qt::AlignCenter, UiText(HostText::ChartNoSymbol, m_traditional));
        return;
    }
    QString title = m_model.title;
    // The latest price follows the name, so it can be read without the axis.
    if (!m_model.points.empty())
        title += QStringLiteral("  ") + QString::number(m_model.points.back().price, 'f', m_model.decimals);
    painter.drawText(QPointF(kMargin, kMargin + metrics.ascent()), title);
    // Thresholds or a previous close alone do not make a chart, as they have no time to fit the
    // axis to.
    if (m_model.points.empty() && m_model.marks.empty()) {
        painter.drawText(rect(), Qt::AlignCenter, UiText(HostText::ChartNoPrices, m_traditional).arg(m_model.title));
        return;
    }

    const Ranges ranges = RangesOf();
    const QRectF plot = PlotRect();
    PaintAxes(painter, ranges, plot);
    // Set after the axes are painted, because their labels lie outside the plot and would be cut
    // off.
    painter.setClipRect(plot.adjusted(-kMarkRadius, -kMarkRadius, kMarkRadius, kMarkRadius));
    const auto at = [&](double seconds, double price) { return Map(ranges, plot, seconds, price); };
    const auto y = [&](double price) { return at(ranges.firstSecond, price).y(); };

    // What is painted later covers what came before: the close lies lowest, then the thresholds,
    // the price line and the marks.
    if (m_model.previousClose) {
        painter.setPen(QPen(kCloseColour, 1, Qt::DashLine));
        painter.drawLine(QPointF(plot.left(), y(*m_model.previousClose)), QPointF(plot.right(), y(*m_model.previousClose)));
    }
    // Labels sit above their lines at the left; one that would cover another moves below its line,
    // else along it past the one in the way, so that close thresholds stay readable.
    std::vector<QRectF> placed;
    for (const ThresholdLine& line : m_model.thresholds) {
        // The half pixel centres the one-pixel line on a pixel row; at shadows the lambda of that
        // name within this loop.
        const double at = std::round(y(line.price)) + 0.5;
        painter.setPen(QPen(kThresholdColour, 1));
        painter.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
        const QSizeF size(metrics.horizontalAdvance(line.label) + 2.0, metrics.height());
        // With labels 14 high and lines at 100.5 and 104.5, the first label spans 85.5 to 99.5.
        // The second would overlap it at 89.5, so it goes below its line, at 105.5.
        const std::array<double, 2> tops { at - size.height() - 1.0, at + 1.0 };
        QRectF spot(QPointF(plot.left() + kMargin, tops[0]), size);
        // Each round that finds no place moves the label right, past the one in its way, so the
        // loop ends. A label that reaches the plot's right edge is left there, where the clip cuts
        // it off.
        for (bool found = false; !found && spot.left() < plot.right();) {
            for (const double top : tops) {
                spot.moveTop(top);
                const auto covered = std::find_if(placed.begin(), placed.end(), [&](const QRectF& r) { return r.intersects(spot); });
                if (covered == placed.end()) {
                    found = true;
                    break;
                }
                if (top == tops.back())
                    spot.moveLeft(covered->right() + kMargin);
            }
        }
        placed.push_back(spot);
        painter.drawText(spot, Qt::AlignLeft | Qt::AlignVCenter, line.label);
    }

    if (!m_model.points.empty()) {
        QPainterPath path(at(m_model.points.front().seconds, m_model.points.front().price));
        for (const ChartPoint& point : m_model.points)
            path.lineTo(at(point.seconds, point.price));
        // Switched on only now, so that the straight lines before it keep hard edges.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(kLineColour, 1.5));
        painter.drawPath(path);
    }
    // Repeated because the block above is skipped when there are marks but no prices.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1));
    // Must follow drawPath: a brush set earlier would fill the area enclosed by the price line.
    painter.setBrush(kMarkColour);
    for (const ChartPoint& mark : m_model.marks)
        painter.drawEllipse(at(mark.seconds, mark.price), kMarkRadius, kMarkRadius);
}

} // namespace detail
