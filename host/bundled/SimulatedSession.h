// A seeded, reproducible trading day for every symbol of a directory: the events a recorded feed
// would hold, so that the bundled host can run the library without a market.
#pragma once

#include "host/bundled/FeedEvent.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/bundled/TickGrid.h"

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
