// From a snapshot record to the proxy's record: the security's symbol, the fields its record types
// hold, prices at the symbol's decimals and the tick volume from the day's accumulated volume.
#include "host/bundled/SnapshotDecoder.h"

#include "host/bundled/RecordBuilder.h"
#include "host/bundled/SymbolDirectory.h"

#include <bitset>
#include <cstring>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <string>

namespace bundled {
namespace {

constexpr std::size_t kSuffixBytes = 3; // ".TW": the exchange's securities are listed on exchange 1
constexpr std::int32_t kFilePriceDecimals = 2;
// The cache of codes: a table probed linearly, filled to three quarters at most (an exchange lists
// a few thousand securities); codes beyond that are looked up in the directory each time.
constexpr int kCachedCodeBits = 13;
constexpr std::size_t kCachedCodes = (std::size_t { 1 } << kCachedCodeBits) / 4 * 3;

// The record types of a security, those the simulated session gives a symbol of its type, and the
// fields each holds (every field given here is below 1024), looked up once rather than per field.
struct RecordTypes {
    static constexpr std::int32_t kFields = 1024;
    std::int32_t quote;
    std::int32_t tick;
    std::bitset<kFields> quoteHolds;
    std::bitset<kFields> tickHolds;

    RecordTypes(std::int32_t quoteType, std::int32_t tickType) : quote(quoteType), tick(tickType)
    {
        for (std::int32_t field = 0; field < kFields; ++field) {
            quoteHolds[static_cast<std::size_t>(field)] = QuoteTypeHolds(quote, field);
            tickHolds[static_cast<std::size_t>(field)] = TickTypeHolds(tick, field);
        }
    }
};

const RecordTypes& TypesOf(const SymbolRecord& symbol)
{
    static const RecordTypes listed(2, 1);
    static const RecordTypes lotsAndShares(5, 10);
    return symbol.symbolType == kLotAndShare ? lotsAndShares : listed;
}

std::int64_t PowerOfTen(std::int32_t exponent)
{
    std::int64_t power = 1;
    for (std::int32_t i = 0; i < exponent; ++i)
        power *= 10;
    return power;
}

std::string Hundredths(std::int32_t price)
{
    const std::string cents = std::to_string(price % 100);
    return std::to_string(price / 100) + (cents.size() < 2 ? ".0" : ".") + cents;
}

// A price of the file (hundredths) as a raw price at the symbol's decimals, exactly: more decimals
// multiply, fewer must divide without a rest.
std::int32_t RawPrice(std::int32_t hundredths, const SymbolRecord& symbol, const char* what)
{
    std::int64_t raw = hundredths;
    if (symbol.decimals >= kFilePriceDecimals) {
        raw *= PowerOfTen(symbol.decimals - kFilePriceDecimals);
        if (raw > std::numeric_limits<std::int32_t>::max())
            throw std::invalid_argument(std::string(what) + " " + Hundredths(hundredths) + " does not fit a raw price at the "
                                        + std::to_string(symbol.decimals) + " decimals of " + symbol.id);
    } else {
        const std::int64_t divisor = PowerOfTen(kFilePriceDecimals - symbol.decimals);
        if (raw % divisor != 0)
            throw std::invalid_argument(std::string(what) + " " + Hundredths(hundredths) + " has more decimals than the "
                                        + std::to_string(symbol.decimals) + " of " + symbol.id);
        raw /= divisor;
    }
    return static_cast<std::int32_t>(raw);
}

} // namespace

SnapshotDecoder::SnapshotDecoder(const SymbolDirectory& directory, std::shared_ptr<FeedCounts> counts)
    : m_directory(directory), m_counts(std::move(counts)), m_codes(std::size_t { 1 } << kCachedCodeBits)
{
    if (m_counts == nullptr)
        throw std::invalid_argument("a snapshot decoder needs its counts");
}

void SnapshotDecoder::Reset()
{
    m_days.clear();
}

std::int64_t SnapshotDecoder::EpochOf(std::int32_t date, std::int32_t time)
{
    // Within an hour local time runs evenly; a change of daylight saving time falls on an hour.
    const std::int64_t key = std::int64_t { date } * 100 + time / 10000;
    if (key != m_hourKey) {
        std::tm tm {};
        tm.tm_year = date / 10000 - 1900;
        tm.tm_mon = date / 100 % 100 - 1;
        tm.tm_mday = date % 100;
        tm.tm_hour = time / 10000;
        tm.tm_isdst = -1;
        m_hourEpoch = static_cast<std::int64_t>(std::mktime(&tm));
        m_hourKey = key;
    }
    return m_hourEpoch + time / 100 % 100 * 60 + time % 100;
}

const SymbolRecord* SnapshotDecoder::Find(std::string_view code)
{
    // A code has at most six bytes: with its length in the top byte, it is a key of its own.
    std::uint64_t key = std::uint64_t { code.size() } << 56;
    std::memcpy(&key, code.data(), code.size());
    const std::size_t mask = m_codes.size() - 1;
    std::size_t at = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> (64 - kCachedCodeBits));
    for (; m_codes[at].key != 0; at = (at + 1) & mask)
        if (m_codes[at].key == key)
            return m_codes[at].symbol;
    char id[SnapshotLayout::kCodeWidth + kSuffixBytes];
    std::memcpy(id, code.data(), code.size());
    std::memcpy(id + code.size(), ".TW", kSuffixBytes);
    const SymbolRecord* const symbol = m_directory.Find(std::string_view(id, code.size() + kSuffixBytes));
    if (m_cachedCodes < kCachedCodes) {
        m_codes[at] = { key, symbol };
        ++m_cachedCodes;
    }
    return symbol;
}

bool SnapshotDecoder::Decode(std::string_view line, TimedRecord& record)
{
    if (line.empty() || line == "\r")
        return false;
    // A file holds every listed security, many of which a directory may not know: those are read
    // (a bad record is bad whoever it is of) and counted.
    const SnapshotRecord snapshot = ReadSnapshotRecord(line);
    const SymbolRecord* const symbol = Find(snapshot.code);
    if (symbol == nullptr) {
        m_counts->unknownSecurities.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    const std::vector<SymbolRecord>& symbols = m_directory.Symbols();
    if (m_days.size() != symbols.size())
        m_days.assign(symbols.size(), SecurityDay {});
    SecurityDay& day = m_days[static_cast<std::size_t>(symbol - symbols.data())];
    Fill(snapshot, *symbol, day);
    BuildRecordInto(m_event, record.bytes);
    record.time = m_event.time;
    return true;
}

void SnapshotDecoder::Fill(const SnapshotRecord& snapshot, const SymbolRecord& symbol, SecurityDay& day)
{
    const bool newDay = day.date != snapshot.date;
    const bool trial = snapshot.remark == kRemarkTrial;
    const bool trade = !trial && snapshot.match == kMatchTrade;
    // A record of one order's intermediate price shows zeros for the book; the book is still the
    // one shown last.
    const Book book = snapshot.trend != kTrendIntermediate ? Book { true, snapshot.bids, snapshot.asks }
                      : newDay                            ? Book {}
                                                          : day.book;

    // Everything that can refuse the record comes before the day changes, so that a record a
    // stream skips leaves no trace.
    const std::int64_t epoch = EpochOf(snapshot.date, snapshot.time);
    if (epoch < std::numeric_limits<std::int32_t>::min() || epoch > std::numeric_limits<std::int32_t>::max())
        throw std::invalid_argument("display date " + std::to_string(snapshot.date) + " lies outside what field 3 can hold");
    const std::int32_t last = trade ? RawPrice(snapshot.tradePrice, symbol, "trade price") : 0;
    const bool hasBid = book.known && book.bids.shown > 0;
    const bool hasAsk = book.known && book.asks.shown > 0;
    const std::int32_t bid = hasBid ? RawPrice(book.bids.levels[0].price, symbol, "bid 1 price") : 0;
    const std::int32_t ask = hasAsk ? RawPrice(book.asks.levels[0].price, symbol, "ask 1 price") : 0;

    if (newDay) {
        day = SecurityDay {};
        day.date = snapshot.date;
    }
    day.book = book;
    // The tick volume is the rise since the day's last record that was no trial; a fall (a
    // correction) gives no tick volume, and later rises count from the lower figure.
    std::int32_t tickVolume = -1;
    if (!trial) {
        if (trade && snapshot.volume >= day.volume)
            tickVolume = snapshot.volume - day.volume;
        day.volume = snapshot.volume;
        if (trade)
            ++day.trades;
    }

    const RecordTypes& types = TypesOf(symbol);
    const bool oddShares = symbol.symbolType == kLotAndShare;
    FeedEvent& event = m_event;
    event.time = snapshot.time;
    event.symbolId = symbol.readId;
    event.kind = trade ? 2 : 1;
    event.quoteType = types.quote;
    event.tickType = types.tick;
    event.tickNo = day.trades;
    event.quoteFields.clear();
    event.tickFields.clear();
    const auto quote = [&event, &types](std::int32_t field, std::int64_t value) {
        if (types.quoteHolds[static_cast<std::size_t>(field)])
            event.quoteFields.emplace_back(field, static_cast<double>(value));
    };
    const auto tick = [&event, &types](std::int32_t field, std::int64_t value) {
        if (types.tickHolds[static_cast<std::size_t>(field)])
            event.tickFields.emplace_back(field, static_cast<std::int32_t>(value));
    };

    quote(3, epoch);
    quote(6, symbol.previousClose);
    quote(82, symbol.previousClose);
    for (std::size_t i = 0; book.known && i < SnapshotLayout::kLevels; ++i) {
        const auto level = static_cast<std::int32_t>(i);
        if (level < book.bids.shown) {
            quote(22 + level, book.bids.levels[i].volume);
            quote(675 + level, book.bids.levels[i].volume);
            if (oddShares)
                quote(690 + level, 0);
        }
        if (level < book.asks.shown) {
            quote(32 + level, book.asks.levels[i].volume);
            quote(685 + level, book.asks.levels[i].volume);
            if (oddShares)
                quote(695 + level, 0);
        }
    }
    if (!trial) {
        quote(52, snapshot.volume);
        if (oddShares)
            quote(1001, 0);
    }

    tick(47, snapshot.time / 10000 * 3600 + snapshot.time / 100 % 100 * 60 + snapshot.time % 100);
    if (trade)
        tick(48, last);
    if (hasBid)
        tick(49, bid);
    if (hasAsk)
        tick(50, ask);
    if (tickVolume >= 0)
        tick(51, tickVolume);
    if (!trial) {
        tick(52, snapshot.volume);
        if (oddShares) {
            if (trade)
                tick(229, 0);
            tick(1001, 0);
        }
    }
}

} // namespace bundled
