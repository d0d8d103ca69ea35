// Where a player's records come from, one at a time: a session held in memory, a feed file read
// as it is played, so that what is held does not grow with the session's length, or a stream.
#pragma once

#include "host/bundled/FeedEvent.h"

#include <cstddef>
#include <vector>

namespace bundled {

class RecordSource {
public:
    virtual ~RecordSource() = default;

    // Back to the first record; a player rewinds at each start.
    virtual void Rewind() = 0;
    // The next record, valid until the next call or Rewind; null after the last. A source that
    // cannot give its next record throws (FeedError for a feed file, naming the file and line).
    virtual const TimedRecord* Next() = 0;
    // Whether the records arrive as a stream writes them. The stream is the clock then: a player
    // delivers each record as it comes, whatever its time.
    virtual bool Live() const { return false; }
    // Called from another thread: a Next that waits for a stream's input gives null soon.
    virtual void Interrupt() {}
};

// Records built beforehand (the simulated session, tests).
class VectorRecordSource final : public RecordSource {
public:
    explicit VectorRecordSource(std::vector<TimedRecord> records) : m_records(std::move(records)) {}

    void Rewind() override { m_next = 0; }
    const TimedRecord* Next() override { return m_next < m_records.size() ? &m_records[m_next++] : nullptr; }

private:
    const std::vector<TimedRecord> m_records;
    std::size_t m_next = 0;
};

// Reads every record of the source from its first, keeping none, and rewinds it: how many there
// are, or the source's error for the first that cannot be given.
std::size_t CheckRecords(RecordSource& source);

} // namespace bundled
