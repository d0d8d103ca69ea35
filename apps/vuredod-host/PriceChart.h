// The main window's price chart: the selected symbol's last price over the day, its alert
// thresholds as labelled lines and a mark where each of its alerts fired, painted by hand.
#pragma once

#include "apps/vuredod-host/ChartAlerts.h"
#include "host/bundled/PriceSeries.h"

#include <QColor>
#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

namespace detail {

struct ChartPoint {
    std::int32_t seconds {}; // after midnight
    double price {};
    bool operator==(const ChartPoint&) const = default;
};

// Everything the chart paints, so that a refresh can tell whether there is anything new to paint.
struct PriceChartModel {
    QString title; // the symbol's name and code; empty when no symbol is selected
    int decimals {};
    std::vector<ChartPoint> points;
    std::optional<double> previousClose;
    std::vector<ThresholdLine> thresholds;
    std::vector<ChartPoint> marks;
    bool operator==(const PriceChartModel&) const = default;
};

// A firing is marked at the price it fired at when its condition watches a price, else on the
// price line at its time (the first point for a firing before it); a firing with neither is left
// out. points are raw prices at decimals.
PriceChartModel MakeChartModel(QString title, int decimals, std::optional<double> previousClose,
                               const std::vector<bundled::PricePoint>& points, const ChartAlerts& alerts);

class PriceChart final : public QWidget {
public:
    static constexpr QColor kLineColour { 0x1f, 0x5f, 0xbf };
    static constexpr QColor kThresholdColour { 0xe0, 0x8a, 0x00 };
    static constexpr QColor kMarkColour { 0x9c, 0x27, 0xb0 };
    static constexpr QColor kCloseColour { 0x90, 0x90, 0x90 };

    PriceChart(bool traditional, QWidget* parent);

    // Repaints only when the model differs from the one shown; whether it did.
    bool SetModel(PriceChartModel model);
    const PriceChartModel& Model() const { return m_model; }

    // Where the axes put a time and a price at the widget's present size.
    QRectF PlotRect() const;
    QPointF PointAt(std::int32_t seconds, double price) const;

    QSize sizeHint() const override { return { 420, 260 }; }
    QSize minimumSizeHint() const override { return { 240, 160 }; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Ranges {
        double firstSecond {};
        double lastSecond {};
        double lowPrice {};
        double highPrice {};
    };
    Ranges RangesOf() const;
    static QPointF Map(const Ranges& ranges, const QRectF& plot, double seconds, double price);
    void PaintAxes(QPainter& painter, const Ranges& ranges, const QRectF& plot) const;

    const bool m_traditional;
    PriceChartModel m_model;
};

} // namespace detail
