// The exchanges' price-band tables and the rounding of raw prices onto them.
#include "host/bundled/TickGrid.h"

#include "host/bundled/SymbolDirectory.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>

namespace bundled {

namespace detail {

namespace {

constexpr std::int64_t kNoUpperBound = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMicro = 1'000'000;

// Taiwan's listed and OTC markets.
constexpr TickGrid::Band kTaiwanBands[] = {
    { 10 * kMicro, 10'000 },  { 50 * kMicro, 50'000 },     { 100 * kMicro, 100'000 },
    { 500 * kMicro, 500'000 }, { 1000 * kMicro, kMicro }, { kNoUpperBound, 5 * kMicro },
};
// Futures move by whole index points; options by the premium table.
constexpr TickGrid::Band kFuturesBands[] = { { kNoUpperBound, kMicro } };
constexpr TickGrid::Band kOptionBands[] = {
    { 10 * kMicro, 100'000 },      { 50 * kMicro, 500'000 }, { 500 * kMicro, kMicro },
    { 1000 * kMicro, 5 * kMicro }, { kNoUpperBound, 10 * kMicro },
};
// The Hong Kong spread table.
constexpr TickGrid::Band kHongKongBands[] = {
    { 250'000, 1'000 },          { 500'000, 5'000 },          { 10 * kMicro, 10'000 },
    { 20 * kMicro, 20'000 },     { 100 * kMicro, 50'000 },    { 200 * kMicro, 100'000 },
    { 500 * kMicro, 200'000 },   { 1000 * kMicro, 500'000 },  { 2000 * kMicro, kMicro },
    { 5000 * kMicro, 2 * kMicro }, { kNoUpperBound, 5 * kMicro },
};
// US equities: sub-penny steps only below one dollar.
constexpr TickGrid::Band kUsBands[] = { { kMicro, 100 }, { kNoUpperBound, 10'000 } };
// The Tokyo standard table, in yen.
constexpr TickGrid::Band kTokyoBands[] = {
    { 3000 * kMicro, kMicro },          { 5000 * kMicro, 5 * kMicro },
    { 30000 * kMicro, 10 * kMicro },    { 50000 * kMicro, 50 * kMicro },
    { 300000 * kMicro, 100 * kMicro },  { 500000 * kMicro, 500 * kMicro },
    { kNoUpperBound, 1000 * kMicro },
};
// Shanghai, Shenzhen and every other market: one cent.
constexpr TickGrid::Band kCentBands[] = { { kNoUpperBound, 10'000 } };
// No grid of its own: the finest step the decimals write.
constexpr TickGrid::Band kRawUnitBands[] = { { kNoUpperBound, 1 } };

std::span<const TickGrid::Band> BandsOf(std::int32_t exchange, std::int32_t symbolType)
{
    if (symbolType == kIndex || symbolType == kBidQuoted)
        return kRawUnitBands;
    switch (exchange) {
    case 1:
    case 2:
        return kTaiwanBands;
    case 3:
        return symbolType == kOption ? std::span<const TickGrid::Band>(kOptionBands) : kFuturesBands;
    case 7:
        return kHongKongBands;
    case 11:
        return kTokyoBands;
    case 12:
        return kUsBands;
    default:
        return kCentBands;
    }
}

} // namespace

TickGrid::TickGrid(std::int32_t exchange, std::int32_t symbolType, std::int32_t decimals)
    : m_bands(BandsOf(exchange, symbolType))
{
    if (decimals < 0 || decimals > 6)
        throw std::invalid_argument("price decimals " + std::to_string(decimals) + " outside 0 to 6");
    for (std::int32_t i = decimals; i < 6; ++i)
        m_microPerRaw *= 10;
}

std::int64_t TickGrid::StepAt(std::int64_t raw) const
{
    const std::int64_t micro = raw > kNoUpperBound / m_microPerRaw ? kNoUpperBound : raw * m_microPerRaw;
    const auto band = std::find_if(m_bands.begin(), m_bands.end(),
                                   [micro](const Band& b) { return micro < b.belowMicro; });
    const std::int64_t stepMicro = band == m_bands.end() ? m_bands.back().stepMicro : band->stepMicro;
    // A step finer than one raw unit cannot be written at these decimals: round it up.
    return std::max<std::int64_t>(1, (stepMicro + m_microPerRaw - 1) / m_microPerRaw);
}

bool TickGrid::OnGrid(std::int64_t raw) const
{
    return raw >= 0 && raw % StepAt(raw) == 0;
}

// Rounding to one band's step can leave that band; repeating until the price stays put lands on a
// price that is a multiple of its own band's step.
std::int64_t TickGrid::RoundDown(std::int64_t raw) const
{
    if (raw <= 0)
        return 0;
    for (;;) {
        const std::int64_t rounded = raw - raw % StepAt(raw);
        if (rounded == raw)
            return raw;
        raw = rounded;
    }
}

std::int64_t TickGrid::RoundUp(std::int64_t raw) const
{
    if (raw <= 0)
        return 0;
    for (;;) {
        const std::int64_t step = StepAt(raw);
        const std::int64_t rest = raw % step;
        if (rest == 0)
            return raw;
        raw += step - rest;
    }
}

std::int64_t TickGrid::StepUp(std::int64_t raw) const
{
    return RoundUp(raw + 1);
}

std::int64_t TickGrid::StepDown(std::int64_t raw) const
{
    return RoundDown(raw - 1);
}

PriceLimits LimitsAround(const TickGrid& grid, std::int64_t previousClose)
{
    PriceLimits limits { grid.RoundUp((previousClose * 9 + 9) / 10), grid.RoundDown(previousClose * 11 / 10) };
    // A grid too coarse for a 10% band leaves one price to trade at.
    if (limits.lower > limits.upper || limits.upper <= 0)
        limits.lower = limits.upper = grid.RoundUp(previousClose);
    return limits;
}

} // namespace detail

} // namespace bundled
