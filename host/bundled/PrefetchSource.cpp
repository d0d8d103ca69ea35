// The ring between the reading thread and the player: one lock, and a wake-up only for a side
// that waits.
#include "host/bundled/PrefetchSource.h"

#include <stdexcept>

namespace bundled {

PrefetchSource::PrefetchSource(std::unique_ptr<RecordSource> source, std::size_t depth)
    : m_source(std::move(source)), m_ring(depth)
{
    // A depth of 0 would leave no slot to fill and make the ring's index a division by zero. The
    // null check must precede the call to Live.
    if (m_source == nullptr || depth == 0)
        throw std::invalid_argument("reading ahead needs a record source and a depth");
    if (m_source->Live())
        throw std::invalid_argument("a live source is read as it comes, not ahead");
}

PrefetchSource::~PrefetchSource() { Halt(); }

// Resets the ring without the lock, so no reader may be running: Rewind halts it first, and Next
// calls this only when there is none.
void PrefetchSource::Start()
{
    m_first = 0;
    m_filled = 0;
    m_given = false;
    m_ended = false;
    m_halting = false;
    m_failure = nullptr;
    m_reader = std::thread([this] { Read(); });
}

void PrefetchSource::Halt()
{
    if (!m_reader.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        // Set under the lock, so the reader cannot check the flag, miss the change and then sleep
        // through the wake-up.
        m_halting = true;
    }
    m_changed.notify_all();
    m_reader.join();
}

void PrefetchSource::Rewind()
{
    // The reader calls the source without holding the lock, so it must be gone before the source
    // is rewound.
    Halt();
    m_source->Rewind();
    Start();
}

void PrefetchSource::Read()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_readerWaits = true;
        m_changed.wait(lock, [this] { return m_halting || m_filled < m_ring.size(); });
        m_readerWaits = false;
        if (m_halting)
            return;
        // The slot after the filled ones is the reader's alone until it is counted as filled.
        TimedRecord& slot = m_ring[(m_first + m_filled) % m_ring.size()];
        // Reading may be slow; without the lock, the player can take filled slots meanwhile.
        lock.unlock();
        const TimedRecord* record = nullptr;
        std::exception_ptr failure;
        try {
            record = m_source->Next();
            if (record != nullptr) {
                slot.time = record->time;
                slot.bytes.assign(record->bytes.begin(), record->bytes.end());
            }
        } catch (...) {
            failure = std::current_exception();
        }
        lock.lock();
        if (record != nullptr) {
            ++m_filled;
        } else {
            m_ended = true;
            m_failure = failure;
        }
        if (m_takerWaits)
            m_changed.notify_all();
        if (m_ended)
            return;
    }
}

const TimedRecord* PrefetchSource::Next()
{
    if (!m_reader.joinable())
        Start();
    std::unique_lock lock(m_mutex);
    // The slot given last is freed only now, so the caller's record stays untouched until its next
    // call.
    if (m_given) {
        m_first = (m_first + 1) % m_ring.size();
        --m_filled;
        m_given = false;
        if (m_readerWaits)
            m_changed.notify_all();
    }
    m_takerWaits = true;
    m_changed.wait(lock, [this] { return m_filled > 0 || m_ended; });
    m_takerWaits = false;
    // Records read before the end or a failure are given first. The finished thread stays
    // joinable, so further calls repeat the null or the exception instead of starting anew.
    if (m_filled == 0) {
        if (m_failure != nullptr)
            std::rethrow_exception(m_failure);
        return nullptr;
    }
    m_given = true;
    return &m_ring[m_first];
}

} // namespace bundled
