// The bounded price line: buckets that double in width when the line is full.
#include "host/bundled/PriceSeries.h"

#include <algorithm>

namespace bundled {

PriceSeries::PriceSeries(std::size_t capacity) : m_capacity(std::max<std::size_t>(capacity, 2))
{
    m_points.reserve(m_capacity + 1);
}

void PriceSeries::Add(std::int32_t seconds, std::int32_t raw)
{
    if (!m_points.empty()) {
        PricePoint& last = m_points.back();
        if (seconds < last.seconds) {
            last.raw = raw;
            return;
        }
        if (seconds / m_width == last.seconds / m_width) {
            last = { seconds, raw };
            return;
        }
    }
    m_points.push_back({ seconds, raw });
    while (m_points.size() > m_capacity)
        Merge();
}

void PriceSeries::Clear()
{
    m_points.clear();
    m_width = 1;
}

void PriceSeries::Merge()
{
    m_width *= 2;
    // Points are in time order, so each bucket's points are neighbours and the last one stays.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_points.size(); ++i) {
        if (kept > 0 && m_points[kept - 1].seconds / m_width == m_points[i].seconds / m_width)
            m_points[kept - 1] = m_points[i];
        else
            m_points[kept++] = m_points[i];
    }
    m_points.resize(kept);
}

} // namespace bundled
