// Records every record that a source gives its player to a feed file, in the order played, so that
// a live session can be replayed later from the file.
#pragma once

#include "host/bundled/RecordSource.h"

#include <cstdio>
#include <memory>
#include <string>

namespace bundled {

class RecordingSource final : public RecordSource {
public:
    // Creates (or empties) path and writes the feed's heading line. Throws FeedError
    // "<path>: cannot be written: <reason>", also for a null source.
    RecordingSource(std::unique_ptr<RecordSource> source, std::string path);
    ~RecordingSource() override;
    RecordingSource(const RecordingSource&) = delete;
    RecordingSource& operator=(const RecordingSource&) = delete;

    // The file keeps growing: a replay of the session is recorded after the first.
    void Rewind() override { m_source->Rewind(); }
    // Writes the record's feed line before giving it; the file is flushed at the end of the
    // source and, for a live source, after every record, so that it keeps up with the stream.
    // Throws FeedError "<path>: cannot be written: <reason>" when writing fails.
    const TimedRecord* Next() override;
    bool Live() const override { return m_source->Live(); }
    void Interrupt() override { m_source->Interrupt(); }

private:
    void Write(std::string_view text);
    void Flush();
    [[noreturn]] void FailToWrite(int error) const;

    const std::unique_ptr<RecordSource> m_source;
    const std::string m_path;
    std::FILE* m_file = nullptr;
    FeedEvent m_event;
    std::string m_line;
};

} // namespace bundled
