// Arbitrary bytes as a feed file: a text that parses must build or be refused with a FeedError,
// and must write back to a text that parses to the same events.
#include "host/bundled/FeedFile.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

bool SameEvents(const std::vector<bundled::FeedEvent>& a, const std::vector<bundled::FeedEvent>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const bundled::FeedEvent& x = a[i];
        const bundled::FeedEvent& y = b[i];
        if (x.time != y.time || x.symbolId != y.symbolId || x.kind != y.kind || x.quoteType != y.quoteType
            || x.tickType != y.tickType || x.tickNo != y.tickNo || x.quoteFields != y.quoteFields
            || x.tickFields != y.tickFields)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    bundled::ParsedFeed feed;
    try {
        feed = bundled::ParseFeedLines(text);
    } catch (const bundled::FeedError&) {
        return 0;
    }
    if (!SameEvents(bundled::ParseFeed(bundled::WriteFeed(feed.events)), feed.events))
        __builtin_trap();
    try {
        const std::vector<bundled::TimedRecord> records = bundled::BuildRecords(feed);
        if (records.size() != feed.events.size())
            __builtin_trap();
    } catch (const bundled::FeedError&) {
    }
    return 0;
}
