// Snapshot records of the exchange's dspYYYYMMDD files made into the records the market-data proxy
// would deliver for their securities, built as feed lines are. A record's tick volume is the rise
// of its security's accumulated volume, so the decoder keeps a little of each security's day.
#pragma once

#include "host/bundled/FeedEvent.h"
#include "host/bundled/RecordDecoder.h"
#include "host/bundled/SnapshotRecord.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace bundled {

class SymbolDirectory;
struct SymbolRecord;

// A record of a security that the directory lists as code + ".TW" becomes, under the symbol's read
// ID, a record of kind 2 (a trade) when its match flag is Y and it is no trial calculation, else of
// kind 1, with a quote record and a tick record: Field 3 the local date and time, Fields 6 and 82
// the directory's previous close, the levels' volumes (22 to 26, 32 to 36; 675 to 699 for a symbol
// traded in lots and odd shares), the accumulated volume (52), and in the tick the time (47), the
// best bid and ask (49, 50), and on trades the last price (48) and the tick volume (51). Prices are
// scaled exactly from hundredths to the symbol's decimals. What a record does not show is absent
// (the no-value marker), never zero: levels beyond those shown, the accumulated volume of a trial.
class SnapshotDecoder final : public RecordDecoder {
public:
    // directory must outlive the decoder; counts receives the unknown securities.
    SnapshotDecoder(const SymbolDirectory& directory, std::shared_ptr<FeedCounts> counts);

    bool Decode(std::string_view line, TimedRecord& record) override;
    void Reset() override;

    // The event of the last record built, for tests and tools that look at fields by name.
    const FeedEvent& LastEvent() const { return m_event; }

private:
    struct Book {
        bool known = false;
        SnapshotSide bids;
        SnapshotSide asks;
    };
    // What one security's day so far leaves for its next record.
    struct SecurityDay {
        std::int32_t date = 0;
        std::int32_t volume = 0; // accumulated lots at the last record that was no trial
        std::int32_t trades = 0; // the tick number
        Book book;               // as last shown
    };

    // A recent code's symbol, or null for a code the directory does not know.
    struct CachedCode {
        std::uint64_t key = 0; // the code's bytes and its length; 0 for an empty slot
        const SymbolRecord* symbol = nullptr;
    };

    const SymbolRecord* Find(std::string_view code);
    void Fill(const SnapshotRecord& snapshot, const SymbolRecord& symbol, SecurityDay& day);
    // Seconds since 1970 of a local date and clock time.
    std::int64_t EpochOf(std::int32_t date, std::int32_t time);

    const SymbolDirectory& m_directory;
    const std::shared_ptr<FeedCounts> m_counts;
    std::vector<SecurityDay> m_days; // by the symbol's place in the directory
    // Most records find their security here without a look-up by text; the table's size is fixed.
    std::vector<CachedCode> m_codes;
    std::size_t m_cachedCodes = 0;
    FeedEvent m_event;
    // mktime of the last date and hour asked: a day's records need it once an hour.
    std::int64_t m_hourKey = -1;
    std::int64_t m_hourEpoch = 0;
};

} // namespace bundled
