// A seeded, reproducible trading day for every symbol of a directory: the events a recorded feed
// would hold, so that the bundled host can run the library without a market.
#pragma once

#include "host/bundled/FeedEvent.h"
#include "host/bundled/SymbolDirectory.h"

#include <cstdint>
#include <span>
#include <vector>

namespace bundled {

struct SessionOptions {
    std::uint64_t seed { 1 };
    // YYYYMMDD; 0 for today in local time.
    std::int32_t date {};
    // Events per symbol over the day; when 0, recordsPerMinute decides.
    std::int32_t recordsPerSymbol {};
    double recordsPerMinute { 1.0 };
    // Share of the events that are trades (kind 2); the rest are quote updates (kind 1).
    double tradeShare { 0.7 };
};

// The session is generated once, at construction. The same options and directory give the same
// events; each symbol draws from a stream of its own, so adding a symbol leaves the others as they
// were. Field 3 is the event's local date and time in seconds since 1970, so a session depends on
// the time zone as every reader of field 3 does. A symbol without a positive previous close has
// nothing to walk around and gets no events.
class SimulatedSession {
public:
    static constexpr std::int32_t kOpenTime = 90000;   // HHMMSS
    static constexpr std::int32_t kCloseTime = 133000; // HHMMSS, inclusive

    // Throws std::invalid_argument for a date that is no calendar date, options out of range, or
    // a symbol whose decimals the price grid cannot represent or whose upper limit would reach
    // the market-price marker.
    SimulatedSession(const SymbolDirectory& directory, const SessionOptions& options);

    std::int32_t Date() const { return m_date; }
    // Ordered by time; events of one second keep the directory's symbol order.
    const std::vector<FeedEvent>& Events() const { return m_events; }

    // Today's date in local time as YYYYMMDD.
    static std::int32_t Today();

private:
    std::int32_t m_date {};
    std::vector<FeedEvent> m_events;
};

// The record of every event, in the events' order, built with BuildRecord (whose
// RecordBuildError passes through).
std::vector<TimedRecord> BuildSession(std::span<const FeedEvent> events);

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

// HHMMSS of seconds after midnight, and back.
constexpr std::int32_t ClockOfSeconds(std::int32_t seconds)
{
    return seconds / 3600 * 10000 + seconds / 60 % 60 * 100 + seconds % 60;
}
constexpr std::int32_t SecondsOfClock(std::int32_t hhmmss)
{
    return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
}

} // namespace detail

} // namespace bundled
