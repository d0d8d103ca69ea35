// The bounded queue and the worker threads of a slow alert sink.
#include "host/bundled/QueuedSink.h"

#include <pthread.h>

#include <csignal>
#include <utility>

namespace bundled {

// Takes alerts from the delivering thread into a bounded queue and lets worker threads carry them
// on through the derived sink's Handle. An alert is described outside the lock, queued or counted
// as dropped under it, then taken by Work, which unlocks while Handle runs. Finish closes the
// queue and gives the workers time to empty it, while StopWorkers ends them, joins them and drops
// the rest. One mutex guards the queue, the flags and the counts, and one condition variable
// serves idle workers, a waiting Finish and handlers inside StoppingWithin.
QueuedSink::QueuedSink(std::string name, std::size_t capacity, AlertDescriber describe, SinkLog log)
    : m_name(std::move(name))
    , m_capacity(capacity)
    , m_describe(describe ? std::move(describe) : AlertDescriber(RecordOfItem))
    , m_log(std::move(log))
{
}

QueuedSink::~QueuedSink() { StopWorkers(); }

void QueuedSink::StartWorkers(unsigned count)
{
    for (unsigned i = 0; i < count; ++i)
        m_workers.emplace_back([this] { Work(); });
}

void QueuedSink::StopWorkers()
{
    {
        const std::lock_guard lock(m_mutex);
        m_closed = true;
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers)
        if (worker.joinable())
            worker.join();
    m_workers.clear();
    // Runs after the joins, when no worker can take another alert, and m_closed keeps new ones
    // out, so the number logged is final.
    DropQueued("the run ended first");
}

void QueuedSink::Finish(std::chrono::milliseconds limit)
{
    std::unique_lock lock(m_mutex);
    m_closed = true;
    // An empty queue alone is not enough, since the last alert may still be inside Handle, which
    // m_busy tells.
    m_changed.wait_for(lock, limit, [this] { return (m_queue.empty() && m_busy == 0) || m_workers.empty(); });
    lock.unlock();
    StopWorkers();
}

SinkCounts QueuedSink::Counts() const
{
    const std::lock_guard lock(m_mutex);
    return m_counts;
}

int QueuedSink::OnAlertCenterItem(boost::shared_ptr<KTSymbolAlertCenterDataItem> item)
{
    if (!item)
        return 1;
    AlertRecord record = m_describe(*item);
    bool logFull = false;
    {
        const std::lock_guard lock(m_mutex);
        if (m_closed)
            return 1;
        if (m_queue.size() >= m_capacity) {
            ++m_counts.dropped;
            // exchange gives the old value, so only the first drop of a full spell is logged: with
            // a capacity of 2 and no worker taking any, alerts 3, 4 and 5 are dropped and only
            // alert 3 logs.
            logFull = !std::exchange(m_full, true);
        } else {
            m_full = false;
            m_queue.push_back(std::move(record));
        }
    }
    if (logFull)
        Log("the queue is full (" + std::to_string(m_capacity) + " alerts waiting): the alert of " + record.symbol
            + " at " + record.time + " and any more until it has room are dropped");
    else
        m_changed.notify_one();
    // The sink keeps its own record, not the item.
    return 1;
}

bool QueuedSink::Stopping() const
{
    const std::lock_guard lock(m_mutex);
    return m_stopping;
}

bool QueuedSink::StoppingWithin(std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, limit, [this] { return m_stopping; });
}

void QueuedSink::Log(const std::string& line) const
{
    if (m_log)
        m_log(m_name + ": " + line);
}

void QueuedSink::Work()
{
    // A child that closes its input, or a peer that closes its connection, must fail a write on
    // this thread rather than end the process.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    WorkerStarted();
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
        if (m_stopping)
            return;
        AlertRecord record = std::move(m_queue.front());
        m_queue.pop_front();
        ++m_busy;
        // Unlocked while the sink works, so that a slow Handle does not block OnAlertCenterItem on
        // the mutex.
        lock.unlock();
        const bool done = Handle(record);
        lock.lock();
        --m_busy;
        ++(done ? m_counts.done : m_counts.failed);
        m_changed.notify_all();
    }
}

void QueuedSink::DropQueued(const char* why)
{
    std::size_t left = 0;
    {
        const std::lock_guard lock(m_mutex);
        left = m_queue.size();
        m_queue.clear();
        m_counts.dropped += left;
    }
    if (left > 0)
        Log(std::to_string(left) + (left == 1 ? " alert was" : " alerts were") + " still waiting and dropped: " + why);
}

} // namespace bundled
