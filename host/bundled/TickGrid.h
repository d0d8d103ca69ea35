// The price grid of each exchange and the daily price limits on it, in raw integer prices; the
// simulated session walks its prices on this grid.
#pragma once

#include <cstdint>
#include <span>

namespace bundled {

namespace detail {

// An exchange's price grid for one symbol, in raw integer prices at the symbol's decimals. The
// step depends on the price band (Taiwan: 0.01 below 10, up to 5 from 1000); a step finer than
// the decimals can write is rounded up to whole raw units. Indices and bid-quoted rates have no
// exchange grid and move by one raw unit.
class TickGrid {
public:
    // Throws std::invalid_argument when decimals is outside 0 to 6.
    TickGrid(std::int32_t exchange, std::int32_t symbolType, std::int32_t decimals);

    // The step of the band that holds a raw price.
    std::int64_t StepAt(std::int64_t raw) const;
    bool OnGrid(std::int64_t raw) const;
    // The nearest grid price at or below, at or above a raw price (0 is always on the grid).
    std::int64_t RoundDown(std::int64_t raw) const;
    std::int64_t RoundUp(std::int64_t raw) const;
    // The next grid price above, below a grid price.
    std::int64_t StepUp(std::int64_t raw) const;
    std::int64_t StepDown(std::int64_t raw) const;

    struct Band {
        std::int64_t belowMicro; // the band holds prices below this, in millionths
        std::int64_t stepMicro;
    };

private:
    std::span<const Band> m_bands;
    std::int64_t m_microPerRaw { 1 };
};

// The daily price limits: the highest grid price at most 10% above the previous close and the
// lowest at least 10% below it.
struct PriceLimits {
    std::int64_t lower {};
    std::int64_t upper {};
};
PriceLimits LimitsAround(const TickGrid& grid, std::int64_t previousClose);

} // namespace detail

} // namespace bundled
