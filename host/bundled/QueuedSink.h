// What every slow sink of the alert-data service shares: the delivering thread (the proxy's) only
// describes the alert and puts it in a bounded queue; worker threads of the sink's own carry it on,
// so that a sink that hangs or fails never holds up the evaluation or the history.
#pragma once

#include "host/IKTSymbolAlertDataEvent.h"
#include "host/bundled/AlertRecord.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace bundled {

// Makes the record of an item, on the delivering thread (which holds the manager's write lock, so
// the history can be read). The default is RecordOfItem.
using AlertDescriber = std::function<AlertRecord(const KTSymbolAlertCenterDataItem&)>;
// Where a sink's lines go (UTF-8, no line end); from any thread.
using SinkLog = std::function<void(const std::string&)>;

// Alerts waiting in a sink's queue, by default.
inline constexpr std::size_t kDefaultSinkQueue = 1000;

struct SinkCounts {
    std::size_t done {};    // carried on
    std::size_t failed {};  // given up (the log says why)
    std::size_t dropped {}; // never tried: the queue was full, or the run ended first
};

class QueuedSink : public IKTSymbolAlertDataEvent {
public:
    // name begins each log line ("on-alert: ...").
    QueuedSink(std::string name, std::size_t capacity, AlertDescriber describe, SinkLog log);
    // A derived sink calls StopWorkers in its own destructor, before its members go.
    ~QueuedSink() override;
    QueuedSink(const QueuedSink&) = delete;
    QueuedSink& operator=(const QueuedSink&) = delete;

    // Takes no more alerts and lets the workers finish the queue for at most limit; then the
    // work in hand is cut short (Stopping), and what is still queued is dropped with a log line.
    void Finish(std::chrono::milliseconds limit);
    SinkCounts Counts() const;
    const std::string& Name() const { return m_name; }

    int OnAlertCenterItem(boost::shared_ptr<KTSymbolAlertCenterDataItem> item) override;
    void OnAlertSinkNotify(int) override {}
    int OnAlertCenterReset() override { return 0; }
    int OnAlertCenterEvent(int, int, int) override { return 0; }
    int OnAlertCenterEvent(int, int) override { return 0; }
    int OnAlertCenterEvent(int) override { return 0; }

protected:
    // On a worker thread: true when the alert was carried on, false when the sink gave up on it
    // (having logged why).
    virtual bool Handle(const AlertRecord& record) = 0;
    // Runs once on each worker before its first alert.
    virtual void WorkerStarted() {}

    void StartWorkers(unsigned count);
    // Ends the workers at once (the alert in hand cut short) and drops the queue; idempotent.
    void StopWorkers();
    // True once the work in hand is to be cut short: handlers that wait poll it.
    bool Stopping() const;
    // Waits for up to limit, returning early (true) once Stopping.
    bool StoppingWithin(std::chrono::milliseconds limit) const;
    void Log(const std::string& line) const;

private:
    void Work();
    void DropQueued(const char* why);

    const std::string m_name;
    const std::size_t m_capacity;
    const AlertDescriber m_describe;
    const SinkLog m_log;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::deque<AlertRecord> m_queue;
    std::size_t m_busy {};
    bool m_closed {};   // takes no more alerts
    bool m_stopping {}; // the workers end
    bool m_full {};     // the last alert offered was dropped, already logged
    SinkCounts m_counts;
    std::vector<std::thread> m_workers;
};

} // namespace bundled
