// A feed file played as it is read: each line is read and built into its record when the player
// asks for it, through a read buffer that grows only to the longest line. The lines are feed lines
// or the exchange's snapshot records.
#pragma once

#include "host/bundled/LineReader.h"
#include "host/bundled/RecordDecoder.h"
#include "host/bundled/RecordSource.h"

#include <memory>
#include <string>

namespace bundled {

class SymbolDirectory;

class FeedFileSource final : public RecordSource {
public:
    // Opens the file; a FeedError says "<path>: cannot be read" when it cannot be opened or is no
    // regular file (a feed is read once to check it and again to play it, so it must be one that
    // can be read from its start again). Snapshot records find their securities in directory, the
    // current one when null, which must outlive the source.
    explicit FeedFileSource(std::string path, FeedFormat format = FeedFormat::Feed, const SymbolDirectory* directory = nullptr);

    void Rewind() override;
    // Throws FeedError "<path>: line N: <reason>" for a line that does not read or build, and
    // "<path>: cannot be read: <reason>" when reading fails.
    const TimedRecord* Next() override;

    const std::string& Path() const { return m_path; }
    std::shared_ptr<const FeedCounts> Counts() const { return m_counts; }

private:
    const std::string m_path;
    std::unique_ptr<LineReader> m_reader;
    const std::shared_ptr<FeedCounts> m_counts = std::make_shared<FeedCounts>();
    std::unique_ptr<RecordDecoder> m_decoder;
    int m_line = 0;
    TimedRecord m_record;
};

} // namespace bundled
