// A day's price line in a bounded number of points, for the host's price chart.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace bundled {

struct PricePoint {
    std::int32_t seconds {}; // after midnight
    std::int32_t raw {};     // the price as a raw integer at the symbol's decimals
};

// Points fall into buckets of a width in seconds, and a bucket keeps the latest price it was
// given, at the time of that price. When the line would outgrow its capacity the width doubles and
// the points that now share a bucket merge, so a whole day fits at an even resolution however fast
// the records come. The line never goes back in time: a point older than the last one moves the
// last one's price only.
class PriceSeries {
public:
    static constexpr std::size_t kDefaultCapacity = 2048;

    PriceSeries() : PriceSeries(kDefaultCapacity) {}
    // capacity is at least 2.
    explicit PriceSeries(std::size_t capacity);

    void Add(std::int32_t seconds, std::int32_t raw);
    void Clear();
    const std::vector<PricePoint>& Points() const { return m_points; }
    std::int32_t BucketSeconds() const { return m_width; }

private:
    void Merge();

    std::size_t m_capacity;
    std::int32_t m_width { 1 };
    std::vector<PricePoint> m_points;
};

} // namespace bundled
