// One event of a market session, as feed files and the simulated session describe it, and the
// record it becomes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace bundled {

struct FeedEvent {
    std::int32_t time {};       // HHMMSS
    std::string symbolId;       // e.g. "2330.TW"
    std::int32_t kind {};       // record kind (nKind)
    std::int32_t quoteType {};  // 0 for none
    std::int32_t tickType {};   // 0 for none
    std::int32_t tickNo {};
    // Field ID and value; values of quote members are raw integers except float64 members.
    std::vector<std::pair<std::int32_t, double>> quoteFields;
    std::vector<std::pair<std::int32_t, std::int32_t>> tickFields;
};

// A built record with the time at which a player delivers it.
struct TimedRecord {
    std::int32_t time {};             // HHMMSS
    std::vector<unsigned char> bytes; // a whole record: header, quote record, tick record
};

} // namespace bundled
