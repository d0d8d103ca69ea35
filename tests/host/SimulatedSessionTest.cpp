// Tests of the simulated trading day: the exchanges' price grids, reproducibility, and records that
// read back through the library's own accessors.
#include "host/bundled/SimulatedSession.h"

#include "records/FieldAccess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace {

using bundled::FeedEvent;
using bundled::SessionOptions;
using bundled::SimulatedSession;
using bundled::detail::TickGrid;

// Stands in the bid and ask fields (49 and 50) in place of a price when the best order is at
// market. It lies on no price grid check and must never be taken for a trade price.
constexpr std::int32_t kMarketPrice = 999999999;

// The date is fixed so that results do not change with the day the tests run. The accessor test
// compares against 20240603 literally, so a new default here has to be changed there too.
SessionOptions Options(std::uint64_t seed, std::int32_t date = 20240603)
{
    SessionOptions options;
    options.seed = seed;
    options.date = date;
    options.recordsPerSymbol = 300;
    return options;
}

// Built at the first call and kept until the program ends, because several tests read the same
// session. They get a const reference, so none can alter what another one sees.
const SimulatedSession& SharedSession()
{
    static const SimulatedSession session(bundled::SymbolDirectory::Bundled(), Options(42));
    return session;
}

// Searches the fields in order and takes the first match. A null pointer asks just whether the
// field is there, and when it is missing the caller's value stays untouched.
bool TickField(const FeedEvent& event, std::int32_t field, std::int32_t* value = nullptr)
{
    for (const auto& [id, v] : event.tickFields)
        if (id == field) {
            if (value != nullptr)
                *value = v;
            return true;
        }
    return false;
}

TEST(TickGrid, StepByExchangeAndBand)
{
    // exchange, symbol type, decimals, raw price, expected raw step. Steps from the exchanges'
    // published tables (Taiwan, TAIFEX options, Hong Kong spreads, US sub-penny), scaled to the
    // decimals by hand; a step finer than the decimals becomes one raw unit.
    struct Case {
        // A raw price is the price times ten to the power of the decimals, and the step is scaled
        // likewise. At one decimal 6005 is 600.5, whose step of 1.00 becomes 10; 100 is 10.0,
        // whose step of 0.05 is finer than one raw unit and becomes 1.
        std::int32_t exchange, type, decimals;
        std::int64_t raw, step;
    } const cases[] = {
        { 1, 1, 2, 999, 1 },      { 1, 1, 2, 1000, 5 },     { 1, 1, 2, 4995, 5 },
        { 1, 1, 2, 5000, 10 },    { 1, 1, 2, 9990, 10 },    { 1, 1, 2, 10000, 50 },
        { 1, 1, 2, 49950, 50 },   { 1, 1, 2, 50000, 100 },  { 1, 1, 2, 99900, 100 },
        { 1, 1, 2, 100000, 500 }, { 2, 9, 2, 44550, 50 },   { 1, 1, 1, 99, 1 },
        { 1, 1, 1, 100, 1 },      { 1, 1, 1, 6005, 10 },    { 3, 2, 0, 22950, 1 },
        { 3, 3, 1, 95, 1 },       { 3, 3, 1, 385, 5 },      { 3, 3, 1, 3850, 10 },
        { 7, 16, 3, 412600, 200 }, { 7, 16, 3, 73850, 50 }, { 12, 16, 2, 22987, 1 },
        { 12, 16, 4, 5000, 1 },   { 12, 16, 4, 10000, 100 }, { 8, 15, 2, 153000, 1 },
        { 1, 6, 2, 2280056, 1 },  { 5, 17, 4, 324150, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("exchange " + std::to_string(c.exchange) + " type " + std::to_string(c.type) + " decimals "
                     + std::to_string(c.decimals) + " raw " + std::to_string(c.raw));
        const TickGrid grid(c.exchange, c.type, c.decimals);
        EXPECT_EQ(grid.StepAt(c.raw), c.step);
        // On the grid means divisible by the step of the price's own band: 4995 with step 5 is on
        // it, while 6005 with step 10 leaves 5 and is off.
        EXPECT_EQ(grid.OnGrid(c.raw), c.raw % c.step == 0);
    }
}

TEST(TickGrid, StepsAndRoundingCrossBands)
{
    // Taiwan at two decimals: raw price, next above and below (for prices on the grid), rounded
    // down, rounded up. Worked by hand from the band table (9.99 -> 10.00 -> 10.05; 999 -> 1000 -> 1005).
    struct Case {
        // At a band's edge the two directions use different steps. From 5000 the next price up is
        // 5010, by the step of the band that begins there, but the next one down is 4995, by the
        // step of the band below.
        std::int64_t raw, up, down, roundDown, roundUp;
    } const cases[] = {
        { 999, 1000, 998, 999, 999 },        { 1000, 1005, 999, 1000, 1000 },
        { 1003, 1005, 1000, 1000, 1005 },    { 4995, 5000, 4990, 4995, 4995 },
        { 4999, 5000, 4995, 4995, 5000 },    { 5000, 5010, 4995, 5000, 5000 },
        { 99900, 100000, 99800, 99900, 99900 }, { 99999, 100000, 99900, 99900, 100000 },
        { 100020, 100500, 100000, 100000, 100500 },
    };
    const TickGrid grid(1, 1, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE("raw " + std::to_string(c.raw));
        // The steps are compared just for prices on the grid. For the others, such as 1003, the up
        // and down columns are not checked, and only the rounding counts.
        if (grid.OnGrid(c.raw)) {
            EXPECT_EQ(grid.StepUp(c.raw), c.up);
            EXPECT_EQ(grid.StepDown(c.raw), c.down);
        }
        EXPECT_EQ(grid.RoundDown(c.raw), c.roundDown);
        EXPECT_EQ(grid.RoundUp(c.raw), c.roundUp);
    }
    // A number of decimals the grid does not support is refused at construction, before a step
    // could be asked for.
    EXPECT_THROW(TickGrid(1, 1, 7), std::invalid_argument);
}

TEST(TickGrid, LimitsAroundPreviousClose)
{
    // exchange, type, decimals, previous close, lower, upper: 10% either way, the upper rounded
    // down and the lower up to the grid (1045 -> 941 to 1145, as the Taiwan exchange prints it).
    struct Case {
        std::int32_t exchange, type, decimals;
        std::int64_t close, lower, upper;
    } const cases[] = {
        { 1, 1, 2, 104500, 94100, 114500 }, { 1, 1, 2, 18550, 16700, 20400 },
        { 1, 1, 2, 995, 896, 1090 },        { 3, 2, 0, 22950, 20655, 25245 },
        { 8, 15, 2, 1152, 1037, 1267 },
    };
    // For a close of 104500 the bounds before rounding are 94050 and 114950. The lower goes up to
    // 94100 by a step of 100, the upper down to 114500 by a step of 500. Rounding inwards keeps
    // both limits within the 10%.
    for (const Case& c : cases) {
        SCOPED_TRACE("close " + std::to_string(c.close) + " exchange " + std::to_string(c.exchange));
        const auto limits = bundled::detail::LimitsAround(TickGrid(c.exchange, c.type, c.decimals), c.close);
        EXPECT_EQ(limits.lower, c.lower);
        EXPECT_EQ(limits.upper, c.upper);
    }
}

TEST(SimulatedSession, SameSeedAndDateReplayByteForByte)
{
    const auto& directory = bundled::SymbolDirectory::Bundled();
    const auto first = bundled::BuildSession(SimulatedSession(directory, Options(7)).Events());
    const auto again = bundled::BuildSession(SimulatedSession(directory, Options(7)).Events());
    const auto otherSeed = bundled::BuildSession(SimulatedSession(directory, Options(8)).Events());
    const auto otherDate = bundled::BuildSession(SimulatedSession(directory, Options(7, 20240604)).Events());
    // Two empty sessions would compare equal and prove nothing, so there must be records first.
    // The sizes are compared before the loop because it indexes both sessions with the same i.
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i].time, again[i].time) << "record " << i;
        ASSERT_EQ(first[i].bytes, again[i].bytes) << "record " << i;
    }
    // The form of std::equal that takes both ends returns false for different lengths, so the
    // other session may be shorter or longer than the first without being read past its end.
    const auto differs = [&first](const std::vector<bundled::TimedRecord>& other) {
        return !std::equal(first.begin(), first.end(), other.begin(), other.end(),
                           [](const auto& a, const auto& b) { return a.time == b.time && a.bytes == b.bytes; });
    };
    EXPECT_TRUE(differs(otherSeed));
    EXPECT_TRUE(differs(otherDate));
}

TEST(SimulatedSession, PricesOnTheGridInsideTheLimits)
{
    const auto& directory = bundled::SymbolDirectory::Bundled();
    std::map<std::string, std::int32_t> trades;
    std::set<std::string> marketSides;
    for (const FeedEvent& event : SharedSession().Events()) {
        // Records of kind 1 carry no trade, so they have no last price, bid or ask among their
        // tick fields to look at.
        if (event.kind != 2)
            continue;
        const bundled::SymbolRecord* symbol = directory.Find(event.symbolId);
        ASSERT_NE(symbol, nullptr) << event.symbolId;
        // Grid and limits are worked out again from the directory entry, so the prices are judged
        // by the symbol's own data and not by anything the session reports about itself.
        const TickGrid grid(symbol->exchange, symbol->symbolType, symbol->decimals);
        const auto limits = bundled::detail::LimitsAround(grid, symbol->previousClose);
        for (const std::int32_t field : { 48, 49, 50 }) {
            std::int32_t price = 0;
            ASSERT_TRUE(TickField(event, field, &price)) << event.symbolId << " field " << field;
            // The marker is accepted as bid or ask and noted by side. As a last price (48) it is
            // not excused and goes on to the grid and limit checks like any other value.
            if (field != 48 && price == kMarketPrice) {
                marketSides.insert(field == 49 ? "bid" : "ask");
                continue;
            }
            SCOPED_TRACE(event.symbolId + " at " + std::to_string(event.time) + " field " + std::to_string(field)
                         + " price " + std::to_string(price));
            EXPECT_TRUE(grid.OnGrid(price));
            EXPECT_GE(price, limits.lower);
            EXPECT_LE(price, limits.upper);
        }
        ++trades[event.symbolId];
    }
    // Every symbol with a previous close trades; market-price orders show on both sides.
    for (const auto& symbol : directory.Symbols())
        EXPECT_GT(trades[symbol.id], 0) << symbol.id;
    // The set holds at most the two names, so a size of 2 means that market orders were seen as
    // bid and as ask.
    EXPECT_EQ(marketSides.size(), 2u);
}

TEST(SimulatedSession, WalkHeldAtTheLimitsOfACoarseGrid)
{
    // At no decimals a move of one raw unit is 10% of 10, so the walk keeps running into the
    // limits 9 and 11. A symbol without a previous close has nothing to walk around.
    const auto directory = bundled::SymbolDirectory::Parse("9999.TW|1|9999|粗|粗|1|0|0|1000|9999.TW|10\n"
                                                           "9998.TW|1|9998|無|无|1|0|2|1000|9998.TW|0\n");
    const SimulatedSession session(directory, Options(3));
    std::set<std::int32_t> prices;
    for (const FeedEvent& event : session.Events()) {
        // Any event of the symbol with no previous close ends the test here. Set equality below
        // then asks that the walk reaches 9, 10 and 11 and never leaves them.
        ASSERT_EQ(event.symbolId, "9999.TW");
        std::int32_t price = 0;
        if (event.kind == 2 && TickField(event, 48, &price))
            prices.insert(price);
    }
    EXPECT_EQ(prices, (std::set<std::int32_t> { 9, 10, 11 }));
}

TEST(SimulatedSession, TimesOrderedInsideTheSessionWithBothKinds)
{
    const auto& events = SharedSession().Events();
    std::map<std::int32_t, std::size_t> kinds;
    // Starting from the opening time lets the first event be checked by the same comparison as the
    // rest. Equal times are allowed, since several symbols may have a record in the same second.
    std::int32_t previous = SimulatedSession::kOpenTime;
    for (const FeedEvent& event : events) {
        SCOPED_TRACE(event.symbolId + " at " + std::to_string(event.time));
        EXPECT_GE(event.time, previous);
        EXPECT_LE(event.time, SimulatedSession::kCloseTime);
        // Times are numbers in the form HHMMSS, so 93015 has 93015 / 100 % 100 = 30 minutes and
        // 93015 % 100 = 15 seconds. Adding seconds without a carry would give an impossible clock
        // time such as 93060.
        EXPECT_LT(event.time / 100 % 100, 60);
        EXPECT_LT(event.time % 100, 60);
        previous = event.time;
        ++kinds[event.kind];
        if (event.kind == 1) {
            EXPECT_EQ(event.tickType, 0);
            EXPECT_TRUE(event.tickFields.empty());
        }
    }
    EXPECT_EQ(events.size(), 300u * bundled::SymbolDirectory::Bundled().Symbols().size());
    // Must come before the two lookups below: operator[] adds a missing kind with a count of 0,
    // which would change the size.
    EXPECT_EQ(kinds.size(), 2u);
    EXPECT_GT(kinds[1], events.size() / 10);
    EXPECT_GT(kinds[2], events.size() / 2);
}

TEST(SimulatedSession, RecordsReadBackThroughTheAccessors)
{
    const auto& directory = bundled::SymbolDirectory::Bundled();
    const auto& events = SharedSession().Events();
    const auto records = bundled::BuildSession(events);
    ASSERT_EQ(records.size(), events.size());

    // What the records should add up to, kept per symbol from the trades seen so far: the volume
    // in single units, and the number of the last tick.
    struct Totals {
        std::int64_t units {};
        std::int32_t tickNo {};
    };
    std::map<std::string, Totals> totals;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const FeedEvent& event = events[i];
        // The bytes are viewed in place, not copied, so the pointer holds just as long as the
        // records do.
        const auto* record = reinterpret_cast<const AlertDataNotify::AlertData*>(records[i].bytes.data());
        const bundled::SymbolRecord& symbol = *directory.Find(event.symbolId);
        SCOPED_TRACE(event.symbolId + " at " + std::to_string(event.time) + " kind " + std::to_string(event.kind));
        // Header members are packed: copied out before the checks bind references to them.
        const std::int32_t kind = record->nKind, clockTime = record->nTime, tickNo = record->nTickNo;
        ASSERT_EQ(records[i].time, event.time);
        EXPECT_EQ(kind, event.kind);
        EXPECT_EQ(clockTime, event.time);

        // Every generated member comes back as generated.
        for (const auto& [field, value] : event.quoteFields)
            EXPECT_EQ(GetQuoteDouble(record, field), value) << "quote field " << field;
        for (const auto& [field, value] : event.tickFields)
            EXPECT_EQ(GetTickInt(record, field), value) << "tick field " << field;

        // Field 3 is the event's local date and time; 6 and 82 the previous close.
        const std::time_t stamp = GetQuoteInt(record, 3);
        // The stamp is turned back with the machine's own time zone, the one its local date and
        // time were meant in, so the expected figures need no fixed zone.
        std::tm local {};
        ASSERT_NE(localtime_r(&stamp, &local), nullptr);
        EXPECT_EQ((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday, 20240603);
        EXPECT_EQ(local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec, event.time);
        EXPECT_EQ(GetQuoteInt(record, 6), symbol.previousClose);
        EXPECT_EQ(GetQuoteInt(record, 82), symbol.previousClose);

        // A trade unit of 0 counts as 1; otherwise the lots would be multiplied away and the
        // volume would come out as nothing.
        const std::int32_t unit = std::max(1, symbol.tradeUnit);
        const bool fractional = symbol.symbolType == bundled::kLotAndShare;
        Totals& total = totals[event.symbolId];
        if (event.kind == 2) {
            EXPECT_EQ(GetTickInt(record, 47), bundled::detail::SecondsOfClock(event.time));
            EXPECT_EQ(tickNo, total.tickNo + 1);
            const std::int32_t lots = GetTickInt(record, 51);
            const std::int32_t odd = fractional ? GetTickInt(record, 229) : 0;
            EXPECT_GT(std::int64_t { lots } * unit + odd, 0);
            // Volumes are compared in single units, since a day's odd shares may add up to whole
            // lots. With a unit of 1000, a trade of 3 lots and 250 odd shares adds 3250, and the
            // totals in 52 and 1001 must give the same sum.
            total.units += std::int64_t { lots } * unit + (fractional ? odd : 0);
            total.tickNo = tickNo;
            const std::int32_t totalOdd = fractional ? GetTickInt(record, 1001) : 0;
            EXPECT_EQ(std::int64_t { GetTickInt(record, 52) } * unit + totalOdd, total.units);
        } else {
            // A record without a trade reads the no-value marker as its last price and repeats the
            // number of the latest trade, or 0 before the first one.
            EXPECT_EQ(GetTickInt(record, 48), -2147483648);
            EXPECT_EQ(tickNo, total.tickNo);
        }
        // The quote part carries the day's volume, split into inner and outer, and the book.
        if (fractional) {
            // The total was raised above when this record is a trade, so the quote part must
            // already include that trade.
            EXPECT_EQ(std::int64_t { GetQuoteInt(record, 52) } * unit + GetQuoteInt(record, 1001), total.units);
            for (std::int32_t level = 0; level < 5; ++level) {
                EXPECT_GT(GetQuoteInt(record, 675 + level), 0);
                // The odd shares of a level stay below one trade unit, as a full unit would count
                // among its lots. Zero is allowed here, but not for the lots.
                EXPECT_LT(GetQuoteInt(record, 690 + level), unit);
            }
        } else {
            EXPECT_EQ(std::int64_t { GetQuoteInt(record, 52) } * unit, total.units);
            // For symbols traded in lots alone, fields 14 and 15 split the day's volume and must
            // add up to field 52 without a remainder.
            EXPECT_EQ(GetQuoteInt(record, 14) + GetQuoteInt(record, 15), GetQuoteInt(record, 52));
            for (const std::int32_t first : { 22, 32 })
                for (std::int32_t level = 0; level < 5; ++level)
                    EXPECT_GT(GetQuoteInt(record, first + level), 0) << "level field " << first + level;
        }
        if (symbol.symbolType == bundled::kFuture) {
            EXPECT_NE(GetQuoteDouble(record, 66), -2147483648.0);
        }
    }
}

TEST(SimulatedSession, DensityDefaultDateAndBadOptions)
{
    const auto& directory = bundled::SymbolDirectory::Bundled();
    SessionOptions dense;
    // The count per symbol is left at its default so that the density decides: 0.5 records a
    // minute over 270 minutes is 135 for each symbol. The date is left out too, which stands for
    // today.
    dense.recordsPerMinute = 0.5; // 270 minutes
    const SimulatedSession today(directory, dense);
    EXPECT_EQ(today.Date(), SimulatedSession::Today());
    EXPECT_EQ(today.Events().size(), 135u * directory.Symbols().size());

    // Each one, with an otherwise sound set of options, must be refused.
    struct Case {
        const char* what;
        // Every row changes one value of a sound set. The last gives a count of 0, so the density
        // is used, and 1e12 a minute is more records than can be counted out.
        SessionOptions options;
    } const cases[] = {
        { "30 February", { 1, 20240230, 10, 1.0, 0.7 } },
        { "month 13", { 1, 20241301, 10, 1.0, 0.7 } },
        { "before 1970", { 1, 19691231, 10, 1.0, 0.7 } },
        { "negative count", { 1, 20240603, -1, 1.0, 0.7 } },
        { "trade share above 1", { 1, 20240603, 10, 1.0, 1.5 } },
        { "density overflow", { 1, 20240603, 0, 1e12, 0.7 } },
    };
    for (const Case& c : cases)
        EXPECT_THROW(SimulatedSession(directory, c.options), std::invalid_argument) << c.what;
}

} // namespace
