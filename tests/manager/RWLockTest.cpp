// CRWLock across real threads: the writer's gate, its wait for the readers inside, the hand-over
// signal, re-entry, and a stress run of readers and writers. "Still blocked" is shown by a flag
// that stays clear for a short while; everything else by joining.
#include "manager/CRWLock.h"

#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace detail {

// Reads the lock's state the way its own code does, under m_csCount.
struct CRWLockInspector {
    static int Readers(CRWLock& lock)
    {
        const CSingleLock count(&lock.m_csCount, TRUE);
        return lock.m_nReaders;
    }
    static BOOL WriterWaiting(CRWLock& lock)
    {
        const CSingleLock count(&lock.m_csCount, TRUE);
        return lock.m_bWriterWaiting;
    }
    static CCriticalSection& Count(CRWLock& lock) { return lock.m_csCount; }
    static CEvent& NoReaders(CRWLock& lock) { return lock.m_evNoReaders; }
};

} // namespace detail

namespace {

using Inspect = detail::CRWLockInspector;
using testing_support::Clock;

using testing_support::Eventually;
using testing_support::StillBlocked;

// A one-shot signal between test threads, independent of the lock under test.
class Signal {
public:
    void Set()
    {
        const std::lock_guard lock(m_mutex);
        m_set = true;
        m_changed.notify_all();
    }
    void Wait()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_set; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_set { false };
};

// A reader thread that enters, reports that it is inside, and stays until told to leave.
class Reader {
public:
    explicit Reader(CRWLock& lock)
        : m_thread([this, &lock] {
              lock.ReadLock();
              m_inside.Set();
              m_leave.Wait();
              lock.ReadUnlock();
          })
    {
        m_inside.Wait();
    }
    ~Reader() { Leave(); }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    void Leave()
    {
        m_leave.Set();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    Signal m_inside;
    Signal m_leave;
    std::thread m_thread;
};

// A writer thread that takes the lock, reports it, and keeps it until told to release it.
class Writer {
public:
    explicit Writer(CRWLock& lock)
        : m_thread([this, &lock] {
              lock.WriteLock();
              m_writing = true;
              m_release.Wait();
              lock.WriteUnlock();
          })
    {
    }
    ~Writer() { Release(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    const std::atomic<bool>& Writing() const { return m_writing; }
    void Release()
    {
        m_release.Set();
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    std::atomic<bool> m_writing { false };
    Signal m_release;
    std::thread m_thread;
};

// One reader inside: a writer must announce itself, wait, and get in when the reader leaves.
void ExpectWriterWaitsForOneReader(CRWLock& lock)
{
    Reader reader(lock);
    ASSERT_EQ(Inspect::Readers(lock), 1);
    Writer writer(lock);
    EXPECT_TRUE(Eventually([&] { return Inspect::WriterWaiting(lock) == TRUE; }));
    EXPECT_TRUE(StillBlocked(writer.Writing())) << "the writer passed a reader inside";
    reader.Leave();
    EXPECT_TRUE(Eventually([&] { return writer.Writing().load(); }));
    EXPECT_FALSE(Inspect::WriterWaiting(lock));
}

} // namespace

TEST(RWLock, WriterWithoutReadersNeedsOnlyTheGate)
{
    CRWLock lock;
    // Another thread holds m_csCount throughout: a writer that entered it would block.
    Signal held;
    Signal release;
    std::thread countHolder([&] {
        Inspect::Count(lock).Lock();
        held.Set();
        release.Wait();
        Inspect::Count(lock).Unlock();
    });
    held.Wait();
    {
        Writer writer(lock);
        EXPECT_TRUE(Eventually([&] { return writer.Writing().load(); })) << "WriteLock took m_csCount";
        release.Set();
    }
    countHolder.join();
    EXPECT_FALSE(Inspect::NoReaders(lock).Lock(0)) << "WriteLock signalled the event";
}

TEST(RWLock, NestedWriteLockKeepsOthersOutUntilTheLastUnlock)
{
    CRWLock lock;
    lock.WriteLock();
    lock.WriteLock();
    std::atomic<bool> entered { false };
    std::thread other([&] {
        lock.WriteLock();
        entered = true;
        lock.WriteUnlock();
    });
    EXPECT_TRUE(StillBlocked(entered)) << "two levels held";
    lock.WriteUnlock();
    EXPECT_TRUE(StillBlocked(entered)) << "one level still held";
    lock.WriteUnlock();
    other.join();
    EXPECT_TRUE(entered);
}

TEST(RWLock, WriterWaitsForTheReadersInsideAndShutsOutNewOnes)
{
    CRWLock lock;
    Reader first(lock);
    Reader second(lock);
    ASSERT_EQ(Inspect::Readers(lock), 2);

    Writer writer(lock);
    EXPECT_TRUE(Eventually([&] { return Inspect::WriterWaiting(lock) == TRUE; }));
    // The writer set the flag while holding the gate, so this reader arrives at a closed gate.
    std::atomic<bool> thirdInside { false };
    std::thread third([&] {
        lock.ReadLock();
        thirdInside = true;
        lock.ReadUnlock();
    });
    EXPECT_TRUE(StillBlocked(writer.Writing())) << "two readers inside";

    first.Leave();
    EXPECT_EQ(Inspect::Readers(lock), 1);
    EXPECT_TRUE(StillBlocked(writer.Writing())) << "one reader still inside";
    EXPECT_TRUE(Inspect::WriterWaiting(lock));

    second.Leave();
    EXPECT_TRUE(Eventually([&] { return writer.Writing().load(); }));
    EXPECT_FALSE(Inspect::WriterWaiting(lock));
    EXPECT_EQ(Inspect::Readers(lock), 0);
    EXPECT_TRUE(StillBlocked(thirdInside)) << "a reader entered while the writer holds the lock";

    writer.Release();
    third.join();
    EXPECT_TRUE(thirdInside);
    EXPECT_FALSE(Inspect::NoReaders(lock).Lock(0)) << "a signal was left over";
}

TEST(RWLock, NoStaleSignalReachesALaterWriter)
{
    CRWLock lock;
    // Readers that come and go with no writer waiting must not signal.
    for (int i = 0; i < 3; ++i) {
        lock.ReadLock();
        lock.ReadUnlock();
    }
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE(testing::Message() << "hand-over " << cycle);
        ExpectWriterWaitsForOneReader(lock);
    }
}

TEST(RWLock, UnmatchedReadUnlockDoesNotUnderflowTheCount)
{
    CRWLock lock;
    lock.ReadUnlock();
    EXPECT_EQ(Inspect::Readers(lock), 0);
    // With a count of -1 the next reader would count as none and the writer would pass it.
    ExpectWriterWaitsForOneReader(lock);
}

TEST(RWLock, WriteGuardReleasesOnEveryWayOut)
{
    CRWLock lock;
    try {
        const detail::WriteGuard guard(lock);
        {
            const detail::WriteGuard nested(lock);
        }
        throw std::runtime_error("leaving early");
    }
    catch (const std::runtime_error&) {
    }
    Writer writer(lock);
    EXPECT_TRUE(Eventually([&] { return writer.Writing().load(); })) << "the guard kept the lock";
}

TEST(RWLock, ReadersAndWritersStress)
{
    CRWLock lock;
    // Writers keep the two equal. They are plain ints so that ThreadSanitizer reports any overlap
    // of a writer with anybody else.
    int first = 0;
    int second = 0;
    std::atomic<int> readersInside { 0 };
    std::atomic<int> writersInside { 0 };
    std::atomic<int> violations { 0 };
    constexpr int kReaders = 4;
    constexpr int kWriters = 3;
    constexpr int kRounds = 1500;

    std::vector<std::thread> threads;
    for (int w = 0; w < kWriters; ++w)
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                const detail::WriteGuard guard(lock);
                if (round % 4 == 0) {
                    const detail::WriteGuard nested(lock);
                }
                if (writersInside++ != 0 || readersInside != 0)
                    ++violations;
                ++first;
                std::this_thread::yield();
                ++second;
                --writersInside;
            }
        });
    for (int r = 0; r < kReaders; ++r)
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                lock.ReadLock();
                ++readersInside;
                if (writersInside != 0)
                    ++violations;
                const int seen = first;
                std::this_thread::yield();
                if (seen != second)
                    ++violations;
                --readersInside;
                lock.ReadUnlock();
            }
        });

    auto finished = std::async(std::launch::async, [&] {
        for (auto& thread : threads)
            thread.join();
    });
    if (finished.wait_for(20s) != std::future_status::ready) {
        ADD_FAILURE() << "a reader or writer hung; readers inside " << Inspect::Readers(lock)
                      << ", writer waiting " << Inspect::WriterWaiting(lock);
        // The hung threads cannot be joined, and leaving them would destroy what they use.
        std::abort();
    }
    EXPECT_EQ(violations, 0);
    EXPECT_EQ(first, kWriters * kRounds);
    EXPECT_EQ(second, kWriters * kRounds);
    EXPECT_EQ(Inspect::Readers(lock), 0);
    EXPECT_FALSE(Inspect::WriterWaiting(lock));
    EXPECT_FALSE(Inspect::NoReaders(lock).Lock(0));
}
