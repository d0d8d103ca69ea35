// The feed player's thread: pacing by the records' times, pausing and stopping.
#include "host/bundled/FeedPlayer.h"

#include "host/bundled/ProxyControl.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace bundled {

namespace {

using Clock = std::chrono::steady_clock;

// Times are decimal HHMMSS, so they must become seconds before they are subtracted: 93015 gives 9
// * 3600 + 30 * 60 + 15 = 34215 and 93100 gives 34260, a gap of 45, where the raw numbers differ
// by 85.
int SecondsOfDay(std::int32_t hhmmss)
{
    return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
}

} // namespace

FeedPlayer::FeedPlayer(std::unique_ptr<RecordSource> source) : m_source(std::move(source))
{
    if (m_source == nullptr)
        throw std::invalid_argument("a feed player needs a record source");
}

FeedPlayer::FeedPlayer(std::vector<TimedRecord> records)
    : FeedPlayer(std::make_unique<VectorRecordSource>(std::move(records)))
{
}

FeedPlayer::~FeedPlayer()
{
    // Destroying a std::thread that is still joinable would terminate the process.
    Stop();
}

void FeedPlayer::Start(double pace)
{
    // NaN compares false with everything, so the sign test alone would let it through.
    if (!std::isfinite(pace) || pace < 0)
        throw std::invalid_argument("feed pace must be 0 or a positive multiple of real time");
    std::unique_lock lock(m_mutex);
    if (m_running)
        throw std::logic_error("the feed player is already playing");
    lock.unlock();
    // A thread of a session that ended is still to be joined.
    if (m_thread.joinable())
        m_thread.join();
    lock.lock();
    // Set before the thread exists, so that a Wait right after Start already sees a running
    // session. Clearing m_stopping is what lets a stopped player play again.
    m_running = true;
    m_paused = false;
    m_stopping = false;
    m_done = false;
    m_error.clear();
    m_delivered = 0;
    m_thread = std::thread([this, pace] { Play(pace); });
}

void FeedPlayer::Pause()
{
    const std::lock_guard lock(m_mutex);
    m_paused = true;
}

void FeedPlayer::Resume()
{
    const std::lock_guard lock(m_mutex);
    m_paused = false;
    m_changed.notify_all();
}

void FeedPlayer::Stop()
{
    {
        const std::lock_guard lock(m_mutex);
        // Set before the interrupt, so that when Next then returns null, Play can tell a stop from
        // the end of the records. The lock must be gone before the join, since the thread needs it
        // to finish.
        m_stopping = true;
        m_changed.notify_all();
    }
    // Notifying reaches only a thread inside WaitUntil; one blocked in the source's Next needs
    // this.
    m_source->Interrupt();
    if (m_thread.joinable())
        m_thread.join();
}

void FeedPlayer::Wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_running; });
}

bool FeedPlayer::WaitFor(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [this] { return !m_running; });
}

std::size_t FeedPlayer::Delivered() const
{
    const std::lock_guard lock(m_mutex);
    return m_delivered;
}

bool FeedPlayer::Finished() const
{
    const std::lock_guard lock(m_mutex);
    return m_done;
}

std::string FeedPlayer::Error() const
{
    const std::lock_guard lock(m_mutex);
    return m_error;
}

bool FeedPlayer::Stopping() const
{
    const std::lock_guard lock(m_mutex);
    return m_stopping;
}

void FeedPlayer::SetFinishCallback(std::function<void()> finished)
{
    const std::lock_guard lock(m_mutex);
    m_finished = std::move(finished);
}

bool FeedPlayer::WaitUntil(Clock::time_point deadline, Clock::duration& paused)
{
    // The caller's deadline leaves pauses out. Due at 10 s after 3 s of earlier pauses means 13 s;
    // a further pause of 2 s here makes it 15 s and leaves paused at 5 s for the records that
    // follow.
    deadline += paused;
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Tested ahead of the pause, so a stop also ends a paused session.
        if (m_stopping)
            return false;
        if (m_paused) {
            // A pause moves the deadline on by its own length.
            const Clock::time_point pausedAt = Clock::now();
            m_changed.wait(lock, [this] { return !m_paused || m_stopping; });
            const Clock::duration pause = Clock::now() - pausedAt;
            paused += pause;
            deadline += pause;
            continue;
        }
        if (Clock::now() >= deadline)
            return true;
        // A timeout, a notification and a spurious wakeup all lead back to the tests above, so the
        // result is not needed.
        m_changed.wait_until(lock, deadline);
    }
}

void FeedPlayer::Play(double pace)
{
    if (m_source->Live())
        pace = 0;
    // Each deadline counts from this one point, not from the previous delivery, so time spent in
    // callbacks does not add up over the session.
    const Clock::time_point start = Clock::now();
    double sessionSeconds = 0; // gaps so far, in session time
    Clock::duration paused {};
    bool completed = true;
    std::string error;
    try {
        m_source->Rewind();
        std::int32_t previousTime = 0;
        bool first = true;
        // A rewind drops a stream's interrupt that came before it, from a stop between sessions
        // or one just now: only the stop itself still tells.
        for (const TimedRecord* record = Stopping() ? nullptr : m_source->Next(); record != nullptr; record = m_source->Next()) {
            // With pace 2, the times 90000, 90010, 90005 and 90020 add gaps of 10, 0 and 15, so
            // the last record is due 25 / 2 = 12.5 s after the start.
            if (!first && pace > 0)
                sessionSeconds += std::max(0, SecondsOfDay(record->time) - SecondsOfDay(previousTime));
            first = false;
            previousTime = record->time;
            const auto offset = std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(pace > 0 ? sessionSeconds / pace : 0));
            // Called at pace 0 too, where the deadline has already passed, because pausing and
            // stopping are noticed here.
            if (!WaitUntil(start + offset, paused)) {
                completed = false;
                break;
            }
            const std::vector<unsigned char>& bytes = record->bytes;
            // Runs without m_mutex, so a callback can call Pause or Delivered without deadlock.
            if (DeliverRecord(reinterpret_cast<const AlertDataNotify::AlertData*>(bytes.data()), bytes.size())) {
                const std::lock_guard lock(m_mutex);
                ++m_delivered;
            }
        }
    } catch (const std::exception& failure) {
        completed = false;
        error = failure.what();
    }
    std::function<void()> finished;
    {
        const std::lock_guard lock(m_mutex);
        // Next returns null for an interrupted wait as well as at the end; m_stopping separates
        // the two.
        completed = completed && !m_stopping;
        m_done = completed;
        m_error = error;
        // Copied under the lock but called outside it, with m_done and m_error already set, so the
        // callback can ask Finished and Error.
        if (completed || (!error.empty() && !m_stopping))
            finished = m_finished;
    }
    if (finished)
        finished();
    const std::lock_guard lock(m_mutex);
    // Cleared only after the callback has returned, so Wait does not return while it is still
    // running.
    m_running = false;
    m_changed.notify_all();
}

} // namespace bundled
