// A feed that arrives as it is written, from standard input or a named pipe: each line is
// delivered as soon as it is complete, and a line that does not read is reported and skipped,
// since a stream cannot be checked whole before it plays.
#pragma once

#include "host/bundled/LineReader.h"
#include "host/bundled/RecordDecoder.h"
#include "host/bundled/RecordSource.h"

#include <functional>
#include <memory>
#include <string>

namespace bundled {

class SymbolDirectory;

// Gets "<name>: line N: <reason>" for each line left out, on the thread that reads.
using SkippedLine = std::function<void(const std::string&)>;

class FeedStreamSource final : public RecordSource {
public:
    // Reads fd, which it takes and closes; name is what messages call the stream. Snapshot records
    // find their securities in directory, the current one when null, which must outlive the source.
    FeedStreamSource(int fd, std::string name, FeedFormat format, SkippedLine skipped,
                     const SymbolDirectory* directory = nullptr);

    // "-" is standard input (called "standard input"), any other path a named pipe, whose opening
    // waits for a writer. Throws FeedError "<path>: cannot be read: <reason>".
    static std::unique_ptr<FeedStreamSource> Open(const std::string& path, FeedFormat format, SkippedLine skipped,
                                                  const SymbolDirectory* directory = nullptr);

    bool Live() const override { return true; }
    // A stream goes on from where it is: a new start plays the lines that come next.
    void Rewind() override;
    // Null at the end of the stream, or when Interrupt ended the wait. Throws FeedError only when
    // the stream cannot be read.
    const TimedRecord* Next() override;
    void Interrupt() override { m_reader.Interrupt(); }

    std::shared_ptr<const FeedCounts> Counts() const { return m_counts; }

private:
    LineReader m_reader;
    const SkippedLine m_skipped;
    const std::shared_ptr<FeedCounts> m_counts = std::make_shared<FeedCounts>();
    std::unique_ptr<RecordDecoder> m_decoder;
    int m_line = 0;
    TimedRecord m_record;
};

// Whether --feed PATH names a stream: "-", or a named pipe.
bool IsFeedStream(const std::string& path);

} // namespace bundled
