// The framework's synchronisation objects: recursive critical sections, events, and
// CSingleLock, which holds either for a scope.
#pragma once

#include "platform/core/Object.h"
#include "platform/core/TsanMutex.h"
#include "platform/core/WinTypes.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <mutex>
#include <thread>

// What CSingleLock can hold: an object that is waited for and released.
class CSyncObject : public CObject {
public:
    // TRUE once the object is held (or signalled), FALSE when timeoutMs milliseconds passed first.
    virtual BOOL Lock(DWORD timeoutMs = INFINITE) = 0;
    virtual BOOL Unlock() = 0;

protected:
    CSyncObject() = default;
};

// A mutex that its owning thread may enter again at once, as often as it likes; each Lock needs its
// own Unlock before another thread gets in. Taking and leaving a free section is a few
// instructions in line (the alert records take one for each record); only a thread that must wait
// goes to the system, and only a release that someone waits for wakes one. Measured against the
// standard library's and POSIX's recursive mutexes (bench/sync_bench.cpp) it is as fast or faster,
// taken alone and shared. ThreadSanitizer is told of every acquire and release (TsanMutex.h).
class CCriticalSection : public CSyncObject {
public:
    CCriticalSection() = default;
    ~CCriticalSection() override;

    // Blocks until held and returns TRUE; entering more than INT_MAX levels raises COleException.
    BOOL Lock()
    {
        const std::thread::id self = std::this_thread::get_id();
        if (m_owner.load(std::memory_order_relaxed) == self)
            return Reenter();
        detail::tsan::BeforeLock(this, detail::tsan::LockKind::Wait);
        int state = kFree;
        if (!m_state.compare_exchange_strong(state, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
            Acquire(INFINITE);
        detail::tsan::AfterLock(this, detail::tsan::LockKind::Wait, true);
        Own(self);
        return TRUE;
    }
    // As Lock() for INFINITE; otherwise FALSE when another thread still holds the section after
    // timeoutMs (0: only try).
    BOOL Lock(DWORD timeoutMs) override;
    // FALSE when the calling thread does not hold the section; the section is then left as it was.
    BOOL Unlock() override
    {
        if (m_owner.load(std::memory_order_relaxed) != std::this_thread::get_id())
            return FALSE;
        if (--m_nDepth > 0)
            return TRUE;
        detail::tsan::BeforeUnlock(this);
        m_owner.store(std::thread::id(), std::memory_order_relaxed);
        if (m_state.exchange(kFree, std::memory_order_release) == kContended)
            WakeOne();
        detail::tsan::AfterUnlock(this);
        return TRUE;
    }

private:
    // m_state: free, held with nobody waiting, or held with someone (perhaps) waiting.
    static constexpr int kFree = 0;
    static constexpr int kHeld = 1;
    static constexpr int kContended = 2;

    BOOL Reenter();
    // The wait for a section another thread holds; false when timeoutMs passed first.
    bool Acquire(DWORD timeoutMs);
    void WakeOne();
    void Own(std::thread::id self)
    {
        m_owner.store(self, std::memory_order_relaxed);
        m_nDepth = 1;
    }

    std::atomic<int> m_state { kFree };
    // Re-entry is counted here: knowing the owner lets a foreign Unlock be refused before it
    // changes anything. Only the owner stores its own id here, so a thread that reads its own id
    // is the owner.
    std::atomic<std::thread::id> m_owner {};
    // Levels held by the owner; touched only by the thread holding the section.
    int m_nDepth { 0 };
};

// An event that threads wait for. An auto-reset event lets exactly one waiter through per
// SetEvent (if nobody waits, it stays signalled until the next waiter passes, then resets); a
// manual-reset event lets every waiter through until ResetEvent.
class CEvent : public CSyncObject {
public:
    // bInitiallyOwn: signalled from the start. Events are private to the process here, so a name
    // and security attributes are accepted for the framework's signature and ignored.
    explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, const char* name = nullptr,
                    void* security = nullptr);

    BOOL SetEvent();
    BOOL ResetEvent();
    // Releases the threads waiting at this moment (a manual-reset event all of them, an auto-reset
    // event one) and leaves the event not signalled, whether or not anybody waited.
    BOOL PulseEvent();
    // TRUE when the event was signalled within timeoutMs, FALSE on time-out.
    BOOL Lock(DWORD timeoutMs = INFINITE) override;
    // An event has no owner to release; always TRUE.
    BOOL Unlock() override;

private:
    // A thread inside Lock; it lives on that thread's stack, and a releasing thread takes it off
    // the queue, marks it and wakes it while holding m_mutex (so the waiter cannot be gone yet).
    struct Waiter {
        std::condition_variable wake;
        bool released { false };
    };

    void ReleaseFirstWaiter();
    void ReleaseAllWaiters();

    std::mutex m_mutex;
    std::list<Waiter*> m_waiters;
    bool m_bSignalled { false };
    const bool m_bManualReset { false };
};

// Holds a synchronisation object for the lifetime of the lock object (or until Unlock) and
// releases it in the destructor. It holds the object at most once: locking again while locked
// changes nothing, so one Unlock always balances it.
class CSingleLock {
public:
    // Raises CInvalidArgException for a null object.
    explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    BOOL Lock(DWORD timeoutMs = INFINITE);
    // TRUE when the object is no longer held through this lock.
    BOOL Unlock();
    BOOL IsLocked() const { return m_bAcquired; }

private:
    CSyncObject* const m_pObject;
    BOOL m_bAcquired { FALSE };
};

namespace detail {

// Raises the framework's exception for a failed pthread call: CMemoryException for ENOMEM, else
// COleException with 0x80070000 | error, the errno value in the code field as a Win32 error
// result carries the system's error number.
[[noreturn]] void ThrowSyncError(int error);

} // namespace detail
