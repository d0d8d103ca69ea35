// Reads a source ahead on a thread of its own, so that reading and building the records of a feed
// file and delivering them to the alert manager run side by side. What is read ahead is bounded:
// a ring of records, whatever the length of the feed.
#pragma once

#include "host/bundled/RecordSource.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace bundled {

class PrefetchSource final : public RecordSource {
public:
    // Reads at most depth records ahead of the one last given. Throws std::invalid_argument for a
    // null source, a live one (a stream is read as it comes, and what was read ahead of a stop
    // could not be given back to it) or a depth of 0.
    explicit PrefetchSource(std::unique_ptr<RecordSource> source, std::size_t depth = 256);
    // Stops the reading thread.
    ~PrefetchSource() override;
    PrefetchSource(const PrefetchSource&) = delete;
    PrefetchSource& operator=(const PrefetchSource&) = delete;

    // Stops reading ahead, rewinds the source and reads ahead from its first record again.
    void Rewind() override;
    // The records in the source's order. A failure of the source is thrown here when its place
    // comes, after every record the source gave before it.
    const TimedRecord* Next() override;

private:
    void Start();
    void Halt();
    // The reading thread: fills the ring until the source ends or fails, or Halt.
    void Read();

    const std::unique_ptr<RecordSource> m_source; // read by the reading thread while it runs
    std::vector<TimedRecord> m_ring;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::size_t m_first = 0;  // the oldest slot read ahead
    std::size_t m_filled = 0; // slots read ahead, the one given last among them
    bool m_given = false;     // the slot at m_first was given and is freed at the next call
    bool m_ended = false;     // the source gave its last record, or failed
    bool m_halting = false;
    bool m_readerWaits = false;
    bool m_takerWaits = false;
    std::exception_ptr m_failure;
    std::thread m_reader;
};

} // namespace bundled
