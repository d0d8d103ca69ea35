// One line of a feed file read into an event: the grammar of the line, apart from the file around
// it. Each line takes time in proportion to its length, however many fields it holds.
#pragma once

#include "host/bundled/FeedEvent.h"

#include <cstdint>
#include <string_view>
#include <unordered_set>

namespace bundled {

// Which Field IDs a line gave so far. The IDs the record types know are small: each has a stamp
// that Clear outdates all at once by moving to the next generation, so a line costs nothing for
// the IDs it does not give. Any other ID goes to a hash set, so that a line of many fields stays
// linear.
class FieldIdSet {
public:
    // False when the ID was in the set already.
    bool Insert(std::int32_t field);
    void Clear();

private:
    static constexpr std::int32_t kStampedIds = 1024;
    std::uint32_t m_generation = 1;
    std::uint32_t m_stamps[kStampedIds] {};
    std::unordered_set<std::int32_t> m_others;
};

class FeedLineParser {
public:
    // Reads line (without its '\n') into event, whose storage is reused. False for a line that
    // holds no event (blank, or only a comment). Throws std::invalid_argument with the reason; a
    // control character outside the comment is the reason before any other.
    bool Parse(std::string_view line, FeedEvent& event);

private:
    bool ParseTokens(std::string_view line, FeedEvent& event);
    void AddField(FeedEvent& event, std::string_view token);

    FieldIdSet m_quoteIds;
    FieldIdSet m_tickIds;
};

// A symbol ID that survives a round trip through a blank-separated line: code, point, suffix,
// printable ASCII without '#' and '='.
bool IsFeedSymbolId(std::string_view id);

} // namespace bundled
