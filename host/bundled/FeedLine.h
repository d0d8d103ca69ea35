// One line of a feed file read into an event: the grammar of the line, apart from the file around
// it. Each line takes time in proportion to its length, however many fields it holds.
#pragma once

#include "host/bundled/FeedEvent.h"

#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace bundled {

// Which Field IDs a line gave so far. The IDs the record types know are small, so they take one
// bit each; any other ID goes to a hash set, so that a line of many fields stays linear.
class FieldIdSet {
public:
    // False when the ID was in the set already.
    bool Insert(std::int32_t field);
    void Clear();

private:
    static constexpr std::int32_t kBitIds = 1024;
    std::uint64_t m_bits[kBitIds / 64] {};
    std::unordered_set<std::int32_t> m_others;
};

class FeedLineParser {
public:
    // Reads line (without its '\n') into event, whose storage is reused. False for a line that
    // holds no event (blank, or only a comment). Throws std::invalid_argument with the reason.
    bool Parse(std::string_view line, FeedEvent& event);

private:
    void AddField(FeedEvent& event, std::string_view token);

    FieldIdSet m_quoteIds;
    FieldIdSet m_tickIds;
};

// A symbol ID that survives a round trip through a blank-separated line: code, point, suffix,
// printable ASCII without '#' and '='.
bool IsFeedSymbolId(std::string_view id);

} // namespace bundled
