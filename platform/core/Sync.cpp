// Critical sections on the kernel's futexes, events on the standard library's condition variables,
// and CSingleLock.
#include "platform/core/Sync.h"

#include "platform/core/Exceptions.h"

#include <cassert>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <limits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace detail {

void ThrowSyncError(int error)
{
    if (error == ENOMEM)
        AfxThrowMemoryException();
    AfxThrowOleException(static_cast<HRESULT>(0x80070000u | (static_cast<unsigned>(error) & 0xFFFFu)));
}

} // namespace detail

CCriticalSection::~CCriticalSection()
{
    // A section destroyed while held would be unlocked by its owner after it is gone: a fault of
    // the owner that a destructor cannot report.
    assert(m_state.load(std::memory_order_relaxed) == kFree && "critical section destroyed while held");
    detail::tsan::MutexDestroyed(this);
}

BOOL CCriticalSection::Reenter()
{
    if (m_nDepth == std::numeric_limits<int>::max())
        detail::ThrowSyncError(EAGAIN);
    ++m_nDepth;
    return TRUE;
}

BOOL CCriticalSection::Lock(DWORD timeoutMs)
{
    const std::thread::id self = std::this_thread::get_id();
    if (m_owner.load(std::memory_order_relaxed) == self)
        return Reenter();
    // A wait with a time-out may fail, which ThreadSanitizer knows of tries only.
    const auto kind = timeoutMs == INFINITE ? detail::tsan::LockKind::Wait : detail::tsan::LockKind::Try;
    detail::tsan::BeforeLock(this, kind);
    const bool acquired = Acquire(timeoutMs);
    detail::tsan::AfterLock(this, kind, acquired);
    if (!acquired)
        return FALSE;
    Own(self);
    return TRUE;
}

// A waiter marks the section contended before it sleeps, so that the release wakes it; it sleeps
// only while the mark is still there, and takes the section with the mark left on (it cannot know
// whether others wait too), which costs at most one wake that finds nobody.
bool CCriticalSection::Acquire(DWORD timeoutMs)
{
    static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free);
    int state = kFree;
    if (m_state.compare_exchange_strong(state, kHeld, std::memory_order_acquire, std::memory_order_relaxed))
        return true;
    if (timeoutMs == 0)
        return false;
    // The time-out runs on the monotonic clock, which a change of the wall clock leaves alone.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    if (state != kContended)
        state = m_state.exchange(kContended, std::memory_order_acquire);
    while (state != kFree) {
        timespec remaining {};
        if (timeoutMs != INFINITE) {
            const auto left = deadline - std::chrono::steady_clock::now();
            if (left <= std::chrono::nanoseconds::zero())
                return false;
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            remaining.tv_sec = static_cast<time_t>(ns / 1'000'000'000);
            remaining.tv_nsec = static_cast<long>(ns % 1'000'000'000);
        }
        // Returns at once when the state is no longer contended, and early on a signal; either
        // way the state is looked at again.
        syscall(SYS_futex, reinterpret_cast<int*>(&m_state), FUTEX_WAIT_PRIVATE, kContended,
                timeoutMs == INFINITE ? nullptr : &remaining, nullptr, 0);
        state = m_state.exchange(kContended, std::memory_order_acquire);
    }
    return true;
}

void CCriticalSection::WakeOne()
{
    syscall(SYS_futex, reinterpret_cast<int*>(&m_state), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, const char* /*name*/, void* /*security*/)
    : m_bSignalled(bInitiallyOwn != FALSE), m_bManualReset(bManualReset != FALSE)
{
}

void CEvent::ReleaseFirstWaiter()
{
    Waiter* const waiter = m_waiters.front();
    m_waiters.pop_front();
    waiter->released = true;
    waiter->wake.notify_one();
}

void CEvent::ReleaseAllWaiters()
{
    while (!m_waiters.empty())
        ReleaseFirstWaiter();
}

BOOL CEvent::SetEvent()
{
    const std::lock_guard lock(m_mutex);
    if (m_bManualReset) {
        m_bSignalled = true;
        ReleaseAllWaiters();
    }
    else if (!m_waiters.empty()) {
        // Handing the signal straight to a waiter is the same as its passing and resetting the
        // event, and no other thread can slip in between.
        ReleaseFirstWaiter();
    }
    else {
        m_bSignalled = true;
    }
    return TRUE;
}

BOOL CEvent::ResetEvent()
{
    const std::lock_guard lock(m_mutex);
    m_bSignalled = false;
    return TRUE;
}

BOOL CEvent::PulseEvent()
{
    const std::lock_guard lock(m_mutex);
    if (m_bManualReset)
        ReleaseAllWaiters();
    else if (!m_waiters.empty())
        ReleaseFirstWaiter();
    m_bSignalled = false;
    return TRUE;
}

BOOL CEvent::Lock(DWORD timeoutMs)
{
    std::unique_lock lock(m_mutex);
    if (m_bSignalled) {
        if (!m_bManualReset)
            m_bSignalled = false;
        return TRUE;
    }
    if (timeoutMs == 0)
        return FALSE;

    Waiter self;
    const auto position = m_waiters.insert(m_waiters.end(), &self);
    const auto released = [&self] { return self.released; };
    if (timeoutMs == INFINITE) {
        self.wake.wait(lock, released);
    }
    else if (!self.wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), released)) {
        m_waiters.erase(position);
        return FALSE;
    }
    return TRUE;
}

BOOL CEvent::Unlock()
{
    return TRUE;
}

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock) : m_pObject(pObject)
{
    if (!m_pObject)
        AfxThrowInvalidArgException();
    if (bInitialLock)
        Lock();
}

CSingleLock::~CSingleLock()
{
    Unlock();
}

BOOL CSingleLock::Lock(DWORD timeoutMs)
{
    // Taking a recursive section a second time here would leave one level held after the single
    // Unlock of the destructor.
    if (!m_bAcquired)
        m_bAcquired = m_pObject->Lock(timeoutMs) ? TRUE : FALSE;
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    if (m_bAcquired)
        m_bAcquired = m_pObject->Unlock() ? FALSE : TRUE;
    return m_bAcquired ? FALSE : TRUE;
}
