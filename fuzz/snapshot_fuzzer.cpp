// Arbitrary bytes as a snapshot file, line by line: a record is built or refused with
// std::invalid_argument, never read outside its line; and a built record reads back into a feed
// line (as a recording writes it) that builds the same bytes again.
#include "host/bundled/FeedFile.h"
#include "host/bundled/FeedLine.h"
#include "host/bundled/RecordBuilder.h"
#include "host/bundled/SnapshotDecoder.h"
#include "host/bundled/SymbolDirectory.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

const bundled::SymbolDirectory& Directory()
{
    // Every branch of the reader: two decimals, none, six, and a symbol of lots and odd shares.
    static const bundled::SymbolDirectory directory = bundled::SymbolDirectory::Parse(
        "2330.TW|1|2330|台積電|台积电|1|0|2|1000|2330.TW|104500\n"
        "0050.TW|1|0050|元大台灣50|元大台湾50|1|0|0|1000|0050.TW|188\n"
        "1101.TW|1|1101|台泥|台泥|1|0|6|1000|1101.TW|32000000\n"
        "00878.TW|1|00878|國泰永續高股息|国泰永续高股息|12|0|2|1000|00878.TW|2215\n");
    return directory;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    bundled::SnapshotDecoder decoder(Directory(), std::make_shared<bundled::FeedCounts>());
    bundled::TimedRecord record;
    bundled::FeedEvent event;
    bundled::FeedEvent parsed;
    bundled::FeedLineParser parser;
    std::string line;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        // A copy of the line alone, so that a read past its end is one past the allocation.
        const std::vector<char> bytes(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end));
        text.remove_prefix(std::min(end + 1, text.size()));
        bool built = false;
        try {
            built = decoder.Decode(std::string_view(bytes.data(), bytes.size()), record);
        } catch (const std::invalid_argument&) {
            continue;
        }
        if (!built)
            continue;
        bundled::EventOfRecord(record.bytes.data(), record.bytes.size(), event);
        line.clear();
        bundled::AppendFeedLine(event, line);
        line.pop_back();
        if (!parser.Parse(line, parsed) || bundled::BuildRecord(parsed) != record.bytes || parsed.time != record.time)
            __builtin_trap();
    }
    return 0;
}
