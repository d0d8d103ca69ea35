// The simulated trading day: a random walk on each exchange's price grid, with the volumes and
// order book a live feed would carry, drawn from a fixed generator so that a seed replays exactly.
#include "host/bundled/SimulatedSession.h"

#include "host/bundled/RecordBuilder.h"
#include "records/AlertData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

namespace bundled {

namespace {

constexpr std::int32_t kMarketPrice = 999999999;
constexpr std::int32_t kMaxEventsPerSymbol = 1'000'000;
constexpr std::int32_t kLevels = 5;
constexpr std::int16_t kFuturesExchange = 3;
constexpr std::int32_t kOpenSeconds = detail::SecondsOfClock(SimulatedSession::kOpenTime);
constexpr std::int32_t kSessionLength = detail::SecondsOfClock(SimulatedSession::kCloseTime) - kOpenSeconds;

// Uniform draws written out here: the standard distributions may give other numbers on another
// library version, and a seed must replay byte for byte everywhere.
class Random {
public:
    explicit Random(std::uint64_t seed)
        : m_engine(seed)
    {
    }

    // Uniform in [0, n), n > 0, by rejection so that no value is favoured.
    std::int64_t Below(std::int64_t n)
    {
        const auto range = static_cast<std::uint64_t>(n);
        const std::uint64_t limit = std::numeric_limits<std::uint64_t>::max() - std::numeric_limits<std::uint64_t>::max() % range;
        std::uint64_t x = m_engine();
        while (x >= limit)
            x = m_engine();
        return static_cast<std::int64_t>(x % range);
    }
    std::int64_t Between(std::int64_t low, std::int64_t high) { return low + Below(high - low + 1); }
    // Uniform in [0, 1) from the top 53 bits.
    double Unit() { return static_cast<double>(m_engine() >> 11) * 0x1.0p-53; }
    bool Chance(double p) { return Unit() < p; }

private:
    std::mt19937_64 m_engine;
};

std::uint64_t SplitMix(std::uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

std::uint64_t Fnv1a(std::string_view text)
{
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char c : text)
        hash = (hash ^ c) * 0x100000001b3ULL;
    return hash;
}

// Seconds since 1970 of the session's opening in local time; throws for a date that is no
// calendar date.
std::int64_t OpeningEpoch(std::int32_t date)
{
    std::tm tm {};
    tm.tm_year = date / 10000 - 1900;
    tm.tm_mon = date / 100 % 100 - 1;
    tm.tm_mday = date % 100;
    tm.tm_hour = SimulatedSession::kOpenTime / 10000;
    tm.tm_isdst = -1;
    const std::tm asked = tm;
    const std::time_t epoch = date >= 19700101 && date <= 99991231 ? std::mktime(&tm) : std::time_t(-1);
    if (epoch == std::time_t(-1) || tm.tm_year != asked.tm_year || tm.tm_mon != asked.tm_mon || tm.tm_mday != asked.tm_mday)
        throw std::invalid_argument("session date " + std::to_string(date) + " is no calendar date");
    return epoch;
}

std::int32_t EventCount(const SessionOptions& options)
{
    if (options.recordsPerSymbol < 0 || options.recordsPerSymbol > kMaxEventsPerSymbol)
        throw std::invalid_argument("records per symbol outside 0 to " + std::to_string(kMaxEventsPerSymbol));
    if (!(options.tradeShare >= 0.0 && options.tradeShare <= 1.0))
        throw std::invalid_argument("trade share outside 0 to 1");
    if (options.recordsPerSymbol > 0)
        return options.recordsPerSymbol;
    const double count = options.recordsPerMinute * (kSessionLength / 60.0);
    if (!(count >= 0.0 && count <= kMaxEventsPerSymbol))
        throw std::invalid_argument("records per minute give no count from 0 to " + std::to_string(kMaxEventsPerSymbol) + " per symbol");
    return static_cast<std::int32_t>(std::lround(count));
}

// One symbol's day: its walk, its cumulative volumes and its five-level book.
class SymbolDay {
public:
    SymbolDay(const SymbolRecord& symbol, std::uint64_t seed, std::int64_t openingEpoch)
        : m_symbol(symbol)
        , m_random(seed)
        , m_grid(symbol.exchange, symbol.symbolType, symbol.decimals)
        , m_limits(detail::LimitsAround(m_grid, symbol.previousClose))
        , m_unit(std::max(1, symbol.tradeUnit))
        , m_fractional(symbol.symbolType == kLotAndShare && m_unit > 1)
        , m_openingEpoch(openingEpoch)
        , m_price(std::clamp(m_grid.RoundUp(symbol.previousClose), m_limits.lower, m_limits.upper))
        , m_spot(symbol.previousClose)
    {
        // Prices at or above the market-price marker would read as market orders.
        if (m_limits.upper >= kMarketPrice)
            throw std::invalid_argument("previous close of " + symbol.id + " too high for the price limits");
        if (symbol.symbolType == kLotAndShare) {
            m_quoteType = 5;
            m_tickType = 10;
        } else if (symbol.exchange == kFuturesExchange) {
            m_quoteType = 4;
        }
        for (std::int32_t i = 0; i < kLevels; ++i) {
            m_bidLots[i] = m_random.Between(5, 300);
            m_askLots[i] = m_random.Between(5, 300);
            m_bidOdd[i] = m_fractional ? m_random.Below(m_unit) : 0;
            m_askOdd[i] = m_fractional ? m_random.Below(m_unit) : 0;
        }
        m_bid = std::max(m_grid.StepDown(m_price), m_limits.lower);
        m_ask = m_price;
    }

    void Generate(std::int32_t count, double tradeShare, std::vector<FeedEvent>& out)
    {
        std::vector<std::int32_t> offsets(static_cast<std::size_t>(count));
        for (auto& offset : offsets)
            offset = DrawOffset();
        std::sort(offsets.begin(), offsets.end());
        for (std::size_t i = 0; i < offsets.size(); ++i) {
            // The day opens with a trade, so every later record has a last price to refer to.
            if (i == 0 || m_random.Chance(tradeShare)) {
                Trade();
                out.push_back(Event(offsets[i], ::detail::kTradeKind));
            } else {
                ChurnBook();
                out.push_back(Event(offsets[i], ::detail::kQuoteKind));
            }
        }
    }

private:
    // Seconds after the opening; trading crowds the first and the last half hour.
    std::int32_t DrawOffset()
    {
        constexpr std::int32_t kRush = 1800;
        const double part = m_random.Unit();
        if (part < 0.25)
            return static_cast<std::int32_t>(m_random.Below(kRush));
        if (part < 0.40)
            return kSessionLength - static_cast<std::int32_t>(m_random.Below(kRush));
        return static_cast<std::int32_t>(m_random.Between(0, kSessionLength));
    }

    void Trade()
    {
        const std::int64_t before = m_price;
        // Drift back toward the previous close the further the price has run from it.
        const std::int64_t reach = std::max<std::int64_t>(1, m_price >= m_symbol.previousClose
                                                                ? m_limits.upper - m_symbol.previousClose
                                                                : m_symbol.previousClose - m_limits.lower);
        const double strain = static_cast<double>(m_price - m_symbol.previousClose) / static_cast<double>(reach);
        const double up = 0.22 * (1.0 - 0.6 * strain);
        const double down = 0.22 * (1.0 + 0.6 * strain);
        const double draw = m_random.Unit();
        const std::int64_t move = m_move * (m_random.Chance(0.15) ? m_random.Between(2, 3) : 1);
        // At least one step of the grid, so that a coarse grid still moves.
        if (draw < up)
            m_price = std::min(std::max(m_grid.StepUp(m_price), m_grid.RoundDown(m_price + move)), m_limits.upper);
        else if (draw < up + down)
            m_price = std::max(std::min(m_grid.StepDown(m_price), m_grid.RoundUp(m_price - move)), m_limits.lower);

        // A rising price trades mostly at the ask (outer), a falling one at the bid (inner).
        const double outerChance = m_price > before ? 0.8 : m_price < before ? 0.2 : 0.5;
        const bool atAsk = m_random.Chance(outerChance);
        const std::int64_t lots = DrawLots();
        const std::int64_t odd = m_fractional && m_random.Chance(0.3) ? m_random.Below(m_unit) : 0;
        m_tickLots = lots;
        m_tickOdd = odd;
        m_totalUnits += lots * m_unit + odd;
        (atAsk ? m_outerLots : m_innerLots) += lots;
        ++m_tickNo;

        if (atAsk) {
            m_ask = m_price;
            m_bid = std::max(m_grid.StepDown(m_price), m_limits.lower);
        } else {
            m_bid = m_price;
            m_ask = std::min(m_grid.StepUp(m_price), m_limits.upper);
        }
        // Now and then an order at market price heads one side of the book (of a market that
        // has one: an index or a rate has no orders).
        if (m_hasBook && m_random.Chance(0.04))
            (m_random.Chance(0.5) ? m_bid : m_ask) = kMarketPrice;

        m_spot = std::clamp(m_spot + m_random.Between(-2, 2) * m_grid.StepAt(m_spot), m_limits.lower, m_limits.upper);
        ChurnBook();
    }

    // Mostly odd handfuls of lots, sometimes a block.
    std::int64_t DrawLots()
    {
        const double kind = m_random.Unit();
        if (kind < 0.70)
            return m_random.Between(1, 10);
        if (kind < 0.95)
            return m_random.Between(1, 50);
        return m_random.Between(1, 500);
    }

    void ChurnBook()
    {
        const auto churn = [this](std::int64_t& lots) { lots = std::max<std::int64_t>(1, lots + m_random.Between(-(lots / 4 + 1), lots / 4 + 1)); };
        for (std::int32_t i = 0; i < kLevels; ++i) {
            churn(m_bidLots[i]);
            churn(m_askLots[i]);
            if (m_fractional) {
                m_bidOdd[i] = m_random.Below(m_unit);
                m_askOdd[i] = m_random.Below(m_unit);
            }
        }
    }

    FeedEvent Event(std::int32_t offset, std::int32_t kind) const
    {
        const std::int32_t seconds = kOpenSeconds + offset;
        FeedEvent event;
        event.time = detail::ClockOfSeconds(seconds);
        event.symbolId = m_symbol.id;
        event.kind = kind;
        event.quoteType = m_quoteType;
        event.tickType = kind == ::detail::kTradeKind ? m_tickType : 0;
        event.tickNo = m_tickNo;

        const auto quote = [&event, this](std::int32_t field, double value) {
            if (QuoteTypeHolds(m_quoteType, field))
                event.quoteFields.emplace_back(field, value);
        };
        quote(3, static_cast<double>(m_openingEpoch + offset));
        quote(6, m_symbol.previousClose);
        quote(14, static_cast<double>(m_innerLots));
        quote(15, static_cast<double>(m_outerLots));
        for (std::int32_t i = 0; i < kLevels; ++i)
            quote(22 + i, static_cast<double>(m_bidLots[i]));
        for (std::int32_t i = 0; i < kLevels; ++i)
            quote(32 + i, static_cast<double>(m_askLots[i]));
        quote(52, static_cast<double>(m_totalUnits / m_unit));
        if (m_symbol.symbolType == kFuture)
            quote(66, Basis());
        quote(82, m_symbol.previousClose);
        if (m_fractional) {
            quote(229, static_cast<double>(m_tickOdd));
            quote(1001, static_cast<double>(m_totalUnits % m_unit));
            for (std::int32_t i = 0; i < kLevels; ++i) {
                quote(675 + i, static_cast<double>(m_bidLots[i]));
                quote(685 + i, static_cast<double>(m_askLots[i]));
                quote(690 + i, static_cast<double>(m_bidOdd[i]));
                quote(695 + i, static_cast<double>(m_askOdd[i]));
            }
        }

        if (kind == ::detail::kTradeKind) {
            const auto tick = [&event, this](std::int32_t field, std::int64_t value) {
                if (TickTypeHolds(m_tickType, field))
                    event.tickFields.emplace_back(field, static_cast<std::int32_t>(value));
            };
            tick(47, seconds);
            tick(48, m_price);
            tick(49, m_bid);
            tick(50, m_ask);
            tick(51, m_tickLots);
            tick(52, m_totalUnits / m_unit);
            if (m_fractional) {
                tick(229, m_tickOdd);
                tick(1001, m_totalUnits % m_unit);
            }
        }
        return event;
    }

    // Futures price less the index, in index points with two decimals.
    double Basis() const
    {
        double scale = 1.0;
        for (std::int32_t i = 0; i < m_symbol.decimals; ++i)
            scale *= 10.0;
        return std::round(static_cast<double>(m_price - m_spot) / scale * 100.0) / 100.0;
    }

    const SymbolRecord& m_symbol;
    Random m_random;
    detail::TickGrid m_grid;
    detail::PriceLimits m_limits;
    std::int64_t m_unit;
    bool m_fractional;
    bool m_hasBook { m_symbol.symbolType != kIndex && m_symbol.symbolType != kBidQuoted };
    std::int64_t m_openingEpoch;
    // A typical move is 0.05% of the price, whatever the grid, so that fine grids (cents on a
    // price in the thousands, index points) still give a day's range of a percent or two.
    std::int64_t m_move { std::max<std::int64_t>(1, std::int64_t { m_symbol.previousClose } * 5 / 10000) };
    std::int32_t m_quoteType { 2 };
    std::int32_t m_tickType { 1 };

    std::int64_t m_price;
    std::int64_t m_spot;
    std::int64_t m_bid {};
    std::int64_t m_ask {};
    std::int64_t m_tickLots {};
    std::int64_t m_tickOdd {};
    std::int64_t m_totalUnits {}; // shares for fractional symbols, else lots times the unit
    std::int64_t m_innerLots {};
    std::int64_t m_outerLots {};
    std::int32_t m_tickNo {};
    std::array<std::int64_t, kLevels> m_bidLots {};
    std::array<std::int64_t, kLevels> m_askLots {};
    std::array<std::int64_t, kLevels> m_bidOdd {};
    std::array<std::int64_t, kLevels> m_askOdd {};
};

} // namespace

SimulatedSession::SimulatedSession(const SymbolDirectory& directory, const SessionOptions& options)
    : m_date(options.date == 0 ? Today() : options.date)
{
    const std::int64_t openingEpoch = OpeningEpoch(m_date);
    const std::int32_t count = EventCount(options);
    const std::uint64_t daySeed = SplitMix(options.seed ^ SplitMix(static_cast<std::uint64_t>(m_date)));
    for (const SymbolRecord& symbol : directory.Symbols()) {
        if (symbol.previousClose <= 0)
            continue;
        SymbolDay day(symbol, SplitMix(daySeed ^ Fnv1a(symbol.id)), openingEpoch);
        day.Generate(count, options.tradeShare, m_events);
    }
    // Each symbol's events are already in time order and appended in directory order, so a
    // stable sort by time keeps that order within a second.
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const FeedEvent& a, const FeedEvent& b) { return a.time < b.time; });
}

std::int32_t SimulatedSession::Today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

std::vector<TimedRecord> BuildSession(std::span<const FeedEvent> events)
{
    std::vector<TimedRecord> records;
    records.reserve(events.size());
    for (const FeedEvent& event : events)
        records.push_back({ event.time, BuildRecord(event) });
    return records;
}

} // namespace bundled
