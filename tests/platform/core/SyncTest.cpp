// Critical sections, events and CSingleLock across real threads. "Still blocked" is shown by a
// flag that stays clear for a short while; everything else by joining.
#include "platform/core/Exceptions.h"
#include "platform/core/Sync.h"
#include "platform/core/TsanMutex.h"

#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

using testing_support::Clock;

using testing_support::Eventually;
using testing_support::StillBlocked;

struct TryResult {
    BOOL acquired;
    std::chrono::milliseconds elapsed;
};

// Lock(timeoutMs) from a thread of its own, released again at once when it succeeded.
TryResult TryFromOtherThread(CSyncObject& object, DWORD timeoutMs)
{
    TryResult result {};
    std::thread([&] {
        const auto start = Clock::now();
        result.acquired = object.Lock(timeoutMs);
        result.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
        if (result.acquired)
            object.Unlock();
    }).join();
    return result;
}

} // namespace

TEST(CriticalSection, OwnerReentersAndOthersWaitForTheLastUnlock)
{
    CCriticalSection cs;
    ASSERT_TRUE(cs.Lock());
    ASSERT_TRUE(cs.Lock(0));

    // Columns: time-out of the other thread's attempt, least time it must have waited.
    const struct {
        DWORD timeoutMs;
        std::chrono::milliseconds least;
    } attempts[] = {{0, 0ms}, {30, 30ms}};
    for (const auto& attempt : attempts) {
        SCOPED_TRACE(testing::Message() << "time-out " << attempt.timeoutMs << " ms");
        const TryResult result = TryFromOtherThread(cs, attempt.timeoutMs);
        EXPECT_FALSE(result.acquired);
        EXPECT_GE(result.elapsed, attempt.least);
    }

    std::atomic<bool> entered { false };
    std::thread other([&] {
        cs.Lock();
        entered = true;
        cs.Unlock();
    });
    EXPECT_TRUE(StillBlocked(entered)) << "two levels held";
    EXPECT_TRUE(cs.Unlock());
    EXPECT_TRUE(StillBlocked(entered)) << "one level still held";
    EXPECT_TRUE(cs.Unlock());
    other.join();
    EXPECT_TRUE(entered);
    EXPECT_TRUE(TryFromOtherThread(cs, 0).acquired);
}

TEST(CriticalSection, UnlockByANonOwnerIsRefused)
{
    CCriticalSection cs;
    cs.Lock();
    BOOL unlockedByOther = TRUE;
    std::thread([&] { unlockedByOther = cs.Unlock(); }).join();
    EXPECT_FALSE(unlockedByOther);
    EXPECT_FALSE(TryFromOtherThread(cs, 0).acquired) << "the refused Unlock must not release it";
    EXPECT_TRUE(cs.Unlock());
    EXPECT_FALSE(cs.Unlock()) << "not held any more";
}

// ThreadSanitizer knows the sections as mutexes: two taken in one order and later in the other
// could deadlock two threads that take them at once, which it reports (whether a lock was taken
// by Lock() or by Lock(INFINITE)). The report comes from a child process, so that it does not fail
// this run.
TEST(CriticalSection, ThreadSanitizerSeesTheLocks)
{
#ifndef VUREDOD_THREAD_SANITIZER
    GTEST_SKIP() << "only a ThreadSanitizer build is told of the locks";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            CCriticalSection first;
            CCriticalSection second;
            first.Lock();
            second.Lock(INFINITE);
            second.Unlock();
            first.Unlock();
            second.Lock();
            first.Lock();
            first.Unlock();
            second.Unlock();
            std::exit(0);
        },
        [](int) { return true; }, "lock-order-inversion");
#endif
}

TEST(CriticalSection, SystemFailuresRaiseTheFrameworkExceptions)
{
    // Columns: errno of the failed call, whether a memory exception is expected, else the result
    // code of the OLE exception (0x80070000 | errno).
    const struct {
        int error;
        bool memory;
        HRESULT code;
    } cases[] = {
        {ENOMEM, true, 0},
        {EAGAIN, false, static_cast<HRESULT>(0x8007000Bu)},
        {EINVAL, false, static_cast<HRESULT>(0x80070016u)},
        {EPERM, false, static_cast<HRESULT>(0x80070001u)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "errno " << c.error);
        try {
            detail::ThrowSyncError(c.error);
        }
        catch (CException* e) {
            if (c.memory) {
                EXPECT_NE(dynamic_cast<CMemoryException*>(e), nullptr);
            }
            else {
                const auto* ole = dynamic_cast<COleException*>(e);
                ASSERT_NE(ole, nullptr);
                EXPECT_EQ(ole->m_sc, c.code);
            }
            e->Delete();
        }
    }
}

TEST(Event, LockResultsByKindAndState)
{
    // Columns: initially signalled, manual reset, time-out of both locks, result of the first and
    // second lock. An auto-reset event resets as one waiter passes; a manual-reset one stays set.
    const struct {
        BOOL initial;
        BOOL manual;
        DWORD timeoutMs;
        BOOL first;
        BOOL second;
    } cases[] = {
        {FALSE, FALSE, 0, FALSE, FALSE}, {FALSE, TRUE, 0, FALSE, FALSE},
        {FALSE, FALSE, 20, FALSE, FALSE}, {TRUE, FALSE, 0, TRUE, FALSE},
        {TRUE, TRUE, 0, TRUE, TRUE},     {TRUE, FALSE, 20, TRUE, FALSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "initial " << c.initial << " manual " << c.manual
                                        << " time-out " << c.timeoutMs);
        CEvent ev(c.initial, c.manual);
        const auto start = Clock::now();
        EXPECT_EQ(ev.Lock(c.timeoutMs), c.first);
        EXPECT_EQ(ev.Lock(c.timeoutMs), c.second);
        if (!c.second) {
            EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(c.timeoutMs));
        }
        EXPECT_TRUE(ev.Unlock());
    }
}

TEST(Event, AutoResetLetsOneWaiterThroughPerSet)
{
    CEvent ev;
    ev.SetEvent();
    ev.SetEvent();
    EXPECT_TRUE(ev.Lock(0));
    EXPECT_FALSE(ev.Lock(0)) << "two sets without a waiter are one signal";

    std::atomic<int> passed { 0 };
    std::vector<std::thread> waiters;
    for (int i = 0; i < 2; ++i)
        waiters.emplace_back([&] {
            ev.Lock();
            ++passed;
        });
    ev.SetEvent();
    EXPECT_TRUE(Eventually([&] { return passed >= 1; }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(passed, 1);
    ev.SetEvent();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_EQ(passed, 2);
    EXPECT_FALSE(ev.Lock(0));
}

TEST(Event, ManualResetLetsEveryWaiterThroughUntilReset)
{
    CEvent ev(FALSE, TRUE);
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i)
        waiters.emplace_back([&] { ev.Lock(); });
    ev.SetEvent();
    for (auto& waiter : waiters)
        waiter.join();
    EXPECT_TRUE(ev.Lock(0));
    EXPECT_TRUE(ev.Lock(0));
    ev.ResetEvent();
    EXPECT_FALSE(ev.Lock(0));
}

TEST(Event, TimedWaitEndsWhenSetInTime)
{
    CEvent ev;
    BOOL result = FALSE;
    std::atomic<bool> done { false };
    std::thread waiter([&] {
        result = ev.Lock(5000);
        done = true;
    });
    EXPECT_TRUE(StillBlocked(done));
    ev.SetEvent();
    waiter.join();
    EXPECT_TRUE(result);
}

TEST(Event, PulseReleasesOnlyThreadsAlreadyWaiting)
{
    for (const BOOL manual : {FALSE, TRUE}) {
        SCOPED_TRACE(testing::Message() << "manual reset " << manual);
        CEvent ev(FALSE, manual);
        ev.PulseEvent();
        EXPECT_FALSE(ev.Lock(0)) << "a pulse without waiters leaves nothing behind";
        ev.SetEvent();
        ev.PulseEvent();
        EXPECT_FALSE(ev.Lock(0)) << "a pulse resets a signalled event";

        std::atomic<int> starting { 0 };
        std::atomic<int> passed { 0 };
        std::vector<std::thread> waiters;
        for (int i = 0; i < 2; ++i)
            waiters.emplace_back([&] {
                ++starting;
                ev.Lock();
                ++passed;
            });
        // A pulse given before a waiter has begun to wait releases nobody, so give them a moment
        // and pulse until the expected number got through, then see that no more did.
        Eventually([&] { return starting == 2; });
        std::this_thread::sleep_for(10ms);
        const int expected = manual ? 2 : 1;
        const auto end = Clock::now() + 2s;
        while (passed < expected && Clock::now() < end) {
            ev.PulseEvent();
            Eventually([&] { return passed >= expected; }, 200ms);
        }
        std::this_thread::sleep_for(50ms);
        EXPECT_EQ(passed, expected);
        EXPECT_FALSE(ev.Lock(0));
        ev.SetEvent();
        if (!manual)
            ev.SetEvent();
        for (auto& waiter : waiters)
            waiter.join();
    }
}

TEST(SingleLock, ReleasesOnDestructionAndHoldsAtMostOnce)
{
    CCriticalSection cs;
    {
        CSingleLock lock(&cs);
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_TRUE(lock.Unlock()) << "nothing to release";
        EXPECT_TRUE(TryFromOtherThread(cs, 0).acquired);

        EXPECT_TRUE(lock.Lock());
        EXPECT_TRUE(lock.Lock());
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_TRUE(lock.Unlock());
        EXPECT_FALSE(lock.IsLocked());
        EXPECT_TRUE(TryFromOtherThread(cs, 0).acquired) << "one Unlock balances both Locks";
    }
    {
        const CSingleLock lock(&cs, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_FALSE(TryFromOtherThread(cs, 0).acquired);
    }
    EXPECT_TRUE(TryFromOtherThread(cs, 0).acquired) << "the destructor released it";
}

TEST(SingleLock, OnAnEventAndOnNothing)
{
    CEvent ev;
    {
        CSingleLock lock(&ev);
        EXPECT_FALSE(lock.Lock(10));
        EXPECT_FALSE(lock.IsLocked());
        ev.SetEvent();
        EXPECT_TRUE(lock.Lock(10));
        EXPECT_TRUE(lock.IsLocked());
    }
    EXPECT_FALSE(ev.Lock(0)) << "passing consumed the auto-reset signal";

    bool raised = false;
    try {
        const CSingleLock lock(nullptr);
    }
    catch (CException* e) {
        raised = dynamic_cast<CInvalidArgException*>(e) != nullptr;
        e->Delete();
    }
    EXPECT_TRUE(raised);
}
