// How one line of a feed becomes its record, for each format a feed can be in: the bundled feed
// lines, or the exchange's snapshot records; and what a reader counts of the lines it left out.
#pragma once

#include "host/bundled/FeedEvent.h"
#include "host/bundled/FeedLine.h"

#include <atomic>
#include <cstddef>
#include <memory>
#include <string_view>

namespace bundled {

class SymbolDirectory;

enum class FeedFormat {
    Detect,  // by the first line that is not blank: a snapshot record's shape, else feed lines
    Feed,    // the bundled feed lines (FeedLine.h)
    TwseDsp, // the Taiwan Stock Exchange's five-level snapshot records (SnapshotRecord.h)
};

// What a source left out as it read, over its whole life (a replay counts again). Counted on the
// player's thread and read on any other.
struct FeedCounts {
    // Lines of a stream that did not read and were skipped.
    std::atomic<std::size_t> skippedLines { 0 };
    // Snapshot records of securities that the symbol directory does not know.
    std::atomic<std::size_t> unknownSecurities { 0 };
};

class RecordDecoder {
public:
    virtual ~RecordDecoder() = default;

    // Builds the line's record (the line without its '\n'); false for a line that gives none: a
    // blank one, a comment, a security the directory does not know. Throws std::invalid_argument
    // with the reason for a line that does not read or build.
    virtual bool Decode(std::string_view line, TimedRecord& record) = 0;
    // What earlier lines left behind is forgotten: a replay starts the day anew.
    virtual void Reset() {}
};

// Feed lines, parsed and built as FeedFile does.
class FeedLineDecoder final : public RecordDecoder {
public:
    bool Decode(std::string_view line, TimedRecord& record) override;

private:
    FeedLineParser m_parser;
    FeedEvent m_event;
};

// The decoder of a format. Snapshot records find their securities in directory, which must
// outlive the decoder, and count the unknown ones in counts.
std::unique_ptr<RecordDecoder> MakeDecoder(FeedFormat format, const SymbolDirectory& directory,
                                           std::shared_ptr<FeedCounts> counts);

} // namespace bundled
