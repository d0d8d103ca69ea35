// The alert-data service's notifications: queued to the thread that advised the sink, never run
// inside the request, repeated requests of a code coalesced until the sink is called.
#include "host/IKTSymbolAlertDataEvent.h"
#include "host/KTApp.h"
#include "host/bundled/AlertCenter.h"

#include "platform/ui/QtTestApp.h"

#include "support/QuietSink.h"

#include <gtest/gtest.h>

#include <QEventLoop>

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing_support::PumpUntil;

// Sends requests to the alert-data service from several threads and checks which thread calls the
// advised sinks, how often and in what order. NotifySink stores each code with its thread, and
// Advised keeps a sink advised for one scope. Calls arrive through the event loop of the advising
// thread, so nothing reaches a sink until that thread pumps events. The tests therefore advise
// first, then request, then pump, and compare last.
IKTAlertDataService& Service()
{
    auto* service = static_cast<IKTAlertDataService*>(bundled::App().GetAppService(IKTApp::kAlertDataService));
    EXPECT_NE(service, nullptr);
    return *service;
}

// Keeps each notification with the thread it ran on; onNotify runs inside the call.
class NotifySink final : public testing_support::QuietSink {
public:
    int OnAlertCenterItem(boost::shared_ptr<KTSymbolAlertCenterDataItem>) override { return 0; }
    void OnAlertSinkNotify(int code) override
    {
        {
            // The lock ends before onNotify runs, so a callback may call Codes or Threads without
            // locking the mutex twice.
            const std::lock_guard lock(m_mutex);
            m_codes.push_back(code);
            m_threads.push_back(std::this_thread::get_id());
        }
        if (onNotify)
            onNotify(code);
    }

    // Returns a copy made under the lock, since one thread may read while another is delivering.
    std::vector<int> Codes()
    {
        const std::lock_guard lock(m_mutex);
        return m_codes;
    }
    std::vector<std::thread::id> Threads()
    {
        const std::lock_guard lock(m_mutex);
        return m_threads;
    }

    // No lock guards this, so set it before the sink is advised. An empty function is skipped.
    std::function<void(int)> onNotify;

private:
    std::mutex m_mutex;
    std::vector<int> m_codes;
    std::vector<std::thread::id> m_threads;
};

// Declare it after its sink: destruction runs in reverse, so the sink is unadvised before it dies.
class Advised {
public:
    explicit Advised(IKTSymbolAlertDataEvent& sink) : m_sink(sink) { EXPECT_EQ(Service().AdviseAlertSink(&m_sink), 1); }
    ~Advised() { Service().UnadviseAlertSink(&m_sink); }
    Advised(const Advised&) = delete;
    Advised& operator=(const Advised&) = delete;

private:
    IKTSymbolAlertDataEvent& m_sink;
};

class AlertNotify : public ::testing::Test {
protected:
    void SetUp() override { testing_support::EnsureQtApp(); }
    // Runs the events queued so far, and a little more.
    static void Settle() { PumpUntil([] { return false; }, 50ms); }
};

TEST_F(AlertNotify, ArrivesOnTheAdvisingThreadAfterTheRequest)
{
    NotifySink sink;
    const Advised advised(sink);
    // After the join the request has surely been made, yet this thread has not pumped events, so
    // the sink must still be empty.
    std::thread([] { Service().RequestAlertNotify(4); }).join();
    EXPECT_TRUE(sink.Codes().empty()) << "not on the requesting thread";
    ASSERT_TRUE(PumpUntil([&] { return !sink.Codes().empty(); }));
    EXPECT_EQ(sink.Codes(), std::vector<int> { 4 });
    EXPECT_EQ(sink.Threads(), std::vector<std::thread::id> { std::this_thread::get_id() });

    // Here the requesting and the advising thread are the same, the case in which a direct call
    // would be possible.
    Service().RequestAlertNotify(4);
    EXPECT_EQ(sink.Codes().size(), 1u) << "a request on the sink's own thread is queued too";
    ASSERT_TRUE(PumpUntil([&] { return sink.Codes().size() == 2; }));
}

TEST_F(AlertNotify, RepeatedRequestsBeforeTheCallReachTheSinkOnce)
{
    NotifySink sink;
    const Advised advised(sink);
    std::vector<std::thread> threads;
    // Four threads make 200 requests for code 4 while this thread pumps nothing, so all of them
    // fall before the first call. With the one request for 7, two calls remain.
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] {
            for (int n = 0; n < 50; ++n)
                Service().RequestAlertNotify(4);
        });
    for (std::thread& thread : threads)
        thread.join();
    Service().RequestAlertNotify(7);
    // Runs for the full time instead of stopping at two codes, so that a surplus call would be
    // seen.
    Settle();
    EXPECT_EQ(sink.Codes(), (std::vector<int> { 4, 7 })) << "each code once, in the order first asked";
}

TEST_F(AlertNotify, ARequestDuringTheCallBringsAnotherCall)
{
    NotifySink sink;
    int asked = 0;
    // Only the first call asks again, otherwise the calls would never end. The request comes while
    // code 4 is being delivered, so the service must no longer count that code as waiting, or the
    // second call would be lost.
    sink.onNotify = [&asked](int) {
        if (asked++ == 0)
            Service().RequestAlertNotify(4);
    };
    const Advised advised(sink);
    Service().RequestAlertNotify(4);
    ASSERT_TRUE(PumpUntil([&] { return sink.Codes().size() == 2; }));
    Settle();
    EXPECT_EQ(sink.Codes(), (std::vector<int> { 4, 4 }));
}

TEST_F(AlertNotify, ASinkUnadvisedBeforeTheCallIsNotCalled)
{
    NotifySink gone, kept, never;
    // Advised by hand rather than by scope, because the test withdraws this sink while its message
    // is still queued.
    ASSERT_EQ(Service().AdviseAlertSink(&gone), 1);
    const Advised advised(kept);
    Service().RequestAlertNotify(4);
    EXPECT_EQ(Service().UnadviseAlertSink(&gone), 1);
    // Messages reach a thread in the order posted, and gone's was posted first.
    ASSERT_TRUE(PumpUntil([&] { return !kept.Codes().empty(); }));
    // The other sink has been called by now, so the earlier message for this one has already had
    // its turn.
    EXPECT_TRUE(gone.Codes().empty());
    EXPECT_TRUE(never.Codes().empty());

    ASSERT_EQ(Service().AdviseAlertSink(&gone), 1);
    Service().RequestAlertNotify(5);
    ASSERT_TRUE(PumpUntil([&] { return !gone.Codes().empty(); }));
    EXPECT_EQ(gone.Codes(), std::vector<int> { 5 }) << "advised again, it is called again";
    Service().UnadviseAlertSink(&gone);
}

TEST_F(AlertNotify, ASinkOfAnotherThreadIsCalledThere)
{
    NotifySink sink;
    std::thread::id worker;
    std::mutex mutex;
    bool advised = false, done = false;
    std::thread thread([&] {
        // A thread other than the main one needs an event loop of its own to receive messages.
        QEventLoop loop;
        worker = std::this_thread::get_id();
        EXPECT_EQ(Service().AdviseAlertSink(&sink), 1);
        {
            // The flag is set only after advising, so the main thread cannot make its request
            // before the sink is known.
            const std::lock_guard lock(mutex);
            advised = true;
        }
        // The deadline ends the loop even if no call comes, so the join below cannot wait forever.
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (sink.Codes().empty() && std::chrono::steady_clock::now() < end)
            loop.processEvents(QEventLoop::AllEvents, 10);
        Service().UnadviseAlertSink(&sink);
        const std::lock_guard lock(mutex);
        done = true;
    });
    ASSERT_TRUE(PumpUntil([&] {
        const std::lock_guard lock(mutex);
        return advised;
    }));
    Service().RequestAlertNotify(4);
    // The join also orders memory: the worker's id and the done flag can be read afterwards
    // without the lock.
    thread.join();
    EXPECT_EQ(sink.Codes(), std::vector<int> { 4 });
    EXPECT_EQ(sink.Threads(), std::vector<std::thread::id> { worker });
    EXPECT_TRUE(done);
}

} // namespace
