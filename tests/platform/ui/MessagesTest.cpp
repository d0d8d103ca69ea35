// SendMessage and PostMessage on the window's thread and across threads: results, waiting
// senders served while they wait, the order of posted messages, drops, and handler exceptions.
#include "platform/core/Exceptions.h"
#include "platform/ui/QtTestApp.h"
#include "platform/ui/Wnd.h"

#include <gtest/gtest.h>

#include <QEventLoop>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using testing_support::PumpUntil;

constexpr UINT kRecord = WM_USER + 1;
constexpr UINT kDouble = WM_USER + 2;
constexpr UINT kRelay = WM_USER + 3;
constexpr UINT kThrow = WM_USER + 4;
constexpr UINT kStop = WM_USER + 5;

// Records the wParam of every kRecord, doubles kDouble's wParam, relays kRelay to the window in
// lParam with SendMessage, throws on kThrow (a framework exception for wParam 0, else a standard
// one) and stops its thread's loop on kStop.
class ProbeWnd : public CWnd {
public:
    std::vector<WPARAM> Recorded() const
    {
        const std::lock_guard lock(m_mutex);
        return m_recorded;
    }
    std::thread::id handlerThread;
    std::atomic<bool> stop { false };

protected:
    LRESULT OnRecord(WPARAM wParam, LPARAM)
    {
        const std::lock_guard lock(m_mutex);
        m_recorded.push_back(wParam);
        return 0;
    }
    LRESULT OnDouble(WPARAM wParam, LPARAM)
    {
        handlerThread = std::this_thread::get_id();
        return static_cast<LRESULT>(wParam) * 2;
    }
    LRESULT OnRelay(WPARAM wParam, LPARAM lParam)
    {
        return ::SendMessage(reinterpret_cast<HWND>(lParam), kDouble, wParam, 0) + 1;
    }
    LRESULT OnThrow(WPARAM wParam, LPARAM)
    {
        if (wParam == 0)
            throw new CInvalidArgException;
        throw std::runtime_error("handler failed");
    }
    LRESULT OnStop(WPARAM, LPARAM)
    {
        stop = true;
        return 0;
    }
    DECLARE_MESSAGE_MAP()

private:
    mutable std::mutex m_mutex;
    std::vector<WPARAM> m_recorded;
};

BEGIN_MESSAGE_MAP(ProbeWnd, CWnd)
    ON_MESSAGE(kRecord, &ProbeWnd::OnRecord)
    ON_MESSAGE(kDouble, &ProbeWnd::OnDouble)
    ON_MESSAGE(kRelay, &ProbeWnd::OnRelay)
    ON_MESSAGE(kThrow, &ProbeWnd::OnThrow)
    ON_MESSAGE(kStop, &ProbeWnd::OnStop)
END_MESSAGE_MAP()

BOOL Create(CWnd& wnd)
{
    return wnd.CreateEx(0, "Probe", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr);
}

// A window on a thread of its own that runs a Qt event loop until the window gets kStop.
class WindowThread {
public:
    WindowThread()
    {
        std::promise<HWND> created;
        std::future<HWND> handle = created.get_future();
        m_thread = std::thread([this, &created] {
            QEventLoop loop;
            ProbeWnd wnd;
            created.set_value(Create(wnd) ? wnd.GetSafeHwnd() : nullptr);
            while (!wnd.stop)
                loop.processEvents(QEventLoop::WaitForMoreEvents);
            wnd.DestroyWindow();
        });
        m_hwnd = handle.get();
    }
    ~WindowThread()
    {
        ::PostMessage(m_hwnd, kStop, 0, 0);
        m_thread.join();
    }
    WindowThread(const WindowThread&) = delete;
    WindowThread& operator=(const WindowThread&) = delete;
    HWND Handle() const { return m_hwnd; }

private:
    std::thread m_thread;
    HWND m_hwnd {};
};

class Messages : public ::testing::Test {
protected:
    static void SetUpTestSuite() { testing_support::EnsureQtApp(); }
};

TEST_F(Messages, SendOnTheWindowsThreadIsADirectCall)
{
    ProbeWnd wnd;
    ASSERT_TRUE(Create(wnd));
    EXPECT_EQ(wnd.SendMessage(kDouble, 21), 42);
    EXPECT_EQ(wnd.handlerThread, std::this_thread::get_id());
    // A handler's exception reaches a caller on the window's own thread.
    EXPECT_THROW(wnd.SendMessage(kThrow, 1), std::runtime_error);
}

TEST_F(Messages, SendFromAnotherThreadRunsOnTheWindowsThreadAndReturnsTheResult)
{
    ProbeWnd wnd;
    ASSERT_TRUE(Create(wnd));
    const HWND hwnd = wnd.GetSafeHwnd();
    std::future<LRESULT> result = std::async(std::launch::async, [hwnd] { return ::SendMessage(hwnd, kDouble, 50, 0); });
    ASSERT_TRUE(PumpUntil([&] { return result.wait_for(0s) == std::future_status::ready; }));
    EXPECT_EQ(result.get(), 100);
    EXPECT_EQ(wnd.handlerThread, std::this_thread::get_id());

    // A handler's exception on a carried call is dropped and the sender gets 0.
    std::future<LRESULT> thrown = std::async(std::launch::async, [hwnd] { return ::SendMessage(hwnd, kThrow, 1, 0); });
    ASSERT_TRUE(PumpUntil([&] { return thrown.wait_for(0s) == std::future_status::ready; }));
    EXPECT_EQ(thrown.get(), 0);
}

TEST_F(Messages, ASenderServesMessagesSentToItsOwnThreadWhileItWaits)
{
    // kRelay's handler on the other thread sends kDouble back to the main thread's window: first
    // while the main thread runs its event loop, then while it waits on a send of its own, where
    // a sender that served nothing would deadlock.
    ProbeWnd local;
    ASSERT_TRUE(Create(local));
    const WindowThread remote;
    std::future<LRESULT> result = std::async(std::launch::async, [&] {
        return ::SendMessage(remote.Handle(), kRelay, 7, reinterpret_cast<LPARAM>(local.GetSafeHwnd()));
    });
    ASSERT_TRUE(PumpUntil([&] { return result.wait_for(0s) == std::future_status::ready; }));
    EXPECT_EQ(result.get(), 15);
    EXPECT_EQ(::SendMessage(remote.Handle(), kRelay, 4, reinterpret_cast<LPARAM>(local.GetSafeHwnd())), 9);
    EXPECT_EQ(local.handlerThread, std::this_thread::get_id());
}

TEST_F(Messages, PostedMessagesArriveInOrderAndNotForADestroyedWindow)
{
    ProbeWnd kept;
    ProbeWnd doomed;
    ASSERT_TRUE(Create(kept));
    ASSERT_TRUE(Create(doomed));
    const HWND doomedHandle = doomed.GetSafeHwnd();
    for (WPARAM i = 1; i <= 3; ++i)
        ASSERT_TRUE(kept.PostMessage(kRecord, i));
    ASSERT_TRUE(doomed.PostMessage(kRecord, 99));
    // Handler exceptions are dropped on the queued path; the queue goes on.
    ASSERT_TRUE(kept.PostMessage(kThrow, 0));
    ASSERT_TRUE(kept.PostMessage(kThrow, 1));
    std::thread([&] {
        for (WPARAM i = 4; i <= 100; ++i)
            ::PostMessage(kept.GetSafeHwnd(), kRecord, i, 0);
    }).join();
    EXPECT_TRUE(kept.Recorded().empty()) << "delivered before the event loop ran";
    ASSERT_TRUE(doomed.DestroyWindow());
    EXPECT_FALSE(::PostMessage(doomedHandle, kRecord, 1, 0));

    std::vector<WPARAM> expected;
    for (WPARAM i = 1; i <= 100; ++i)
        expected.push_back(i);
    ASSERT_TRUE(PumpUntil([&] { return kept.Recorded().size() >= expected.size(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(kept.Recorded(), expected);
    EXPECT_TRUE(doomed.Recorded().empty());
}

TEST_F(Messages, ASendToAThreadThatEndsReturnsZero)
{
    // The window outlives its thread, which ends without running the message sent to it.
    auto wnd = std::make_unique<ProbeWnd>();
    std::promise<void> created;
    std::promise<void> sending;
    std::thread owner([&] {
        if (!Create(*wnd))
            ADD_FAILURE() << "no window";
        created.set_value();
        sending.get_future().wait();
        std::this_thread::sleep_for(50ms);
    });
    created.get_future().wait();
    const HWND hwnd = wnd->GetSafeHwnd();
    std::future<LRESULT> result = std::async(std::launch::async, [hwnd] { return ::SendMessage(hwnd, kDouble, 1, 0); });
    sending.set_value();
    owner.join();
    ASSERT_EQ(result.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(result.get(), 0);
    EXPECT_FALSE(wnd->PostMessage(kRecord, 1));
}

} // namespace
