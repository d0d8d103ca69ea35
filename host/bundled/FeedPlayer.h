// Plays a session's records to the proxy's registered callbacks on a thread of its own, at the
// pace of the records' times, a multiple of it, or as fast as possible. The records come from a
// source one at a time, so a feed file is read as it is played.
#pragma once

#include "host/bundled/FeedEvent.h"
#include "host/bundled/RecordSource.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bundled {

class FeedPlayer {
public:
    // Throws std::invalid_argument for a null source.
    explicit FeedPlayer(std::unique_ptr<RecordSource> source);
    // Plays records built beforehand.
    explicit FeedPlayer(std::vector<TimedRecord> records);
    // Stops and joins.
    ~FeedPlayer();

    FeedPlayer(const FeedPlayer&) = delete;
    FeedPlayer& operator=(const FeedPlayer&) = delete;

    // Plays from the first record (the source is rewound on the player's thread). pace 1 keeps
    // the gaps between the records' HHMMSS times, 2 halves them, 0 leaves none; a time earlier
    // than the one before counts as no gap. A live source plays as its records come, at any pace. Throws std::invalid_argument for a negative or
    // non-finite pace, std::logic_error while playing.
    void Start(double pace);
    // Holds delivery after the record being delivered (callable from a callback); the time spent
    // paused does not count towards the next gap.
    void Pause();
    void Resume();
    // Ends playing at once (after the record being delivered, or while a live source waits for
    // input) and joins the thread; a finish callback is not called. Must not be called from a
    // callback.
    void Stop();
    // Until every record was played, the player stopped or the source failed.
    void Wait();
    // The same, for at most timeout; true when it ended.
    bool WaitFor(std::chrono::milliseconds timeout);

    // Records handed to the proxy since the last Start (a record the proxy refuses is not counted).
    std::size_t Delivered() const;
    // Whether the last session played to its end.
    bool Finished() const;
    // Why the last session ended early by itself: its source could not give a record (a feed file
    // that changed or could not be read since it was checked). Empty otherwise.
    std::string Error() const;
    // Called on the player's thread when a session ends by itself: after its last record, or when
    // its source failed (Finished() tells which). It must not call Stop or Start.
    void SetFinishCallback(std::function<void()> finished);

private:
    void Play(double pace);
    bool Stopping() const;
    // Waits until deadline, moved on by the time spent paused (which grows by any pause now);
    // false when stopped meanwhile.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline, std::chrono::steady_clock::duration& paused);

    const std::unique_ptr<RecordSource> m_source; // read by the player's thread only
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::thread m_thread;
    std::function<void()> m_finished;
    std::size_t m_delivered = 0;
    bool m_running = false;
    bool m_paused = false;
    bool m_stopping = false;
    bool m_done = false;
    std::string m_error;
};

} // namespace bundled
