// Critical sections, events and CSingleLock on pthreads and the standard library's condition
// variables.
#include "platform/core/Sync.h"

#include "platform/core/Exceptions.h"

#include <cassert>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <limits>

namespace {

// pthread_mutex_timedlock measures against the wall clock; that is the one clock it takes (and
// the one that ThreadSanitizer understands), so a clock change during the wait stretches or
// shortens it.
timespec DeadlineAfter(DWORD timeoutMs)
{
    timespec deadline {};
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += static_cast<time_t>(timeoutMs / 1000);
    deadline.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1'000'000L;
    if (deadline.tv_nsec >= 1'000'000'000L) {
        deadline.tv_nsec -= 1'000'000'000L;
        ++deadline.tv_sec;
    }
    return deadline;
}

} // namespace

namespace detail {

void ThrowSyncError(int error)
{
    if (error == ENOMEM)
        AfxThrowMemoryException();
    AfxThrowOleException(static_cast<HRESULT>(0x80070000u | (static_cast<unsigned>(error) & 0xFFFFu)));
}

} // namespace detail

CCriticalSection::CCriticalSection()
{
    if (const int rc = pthread_mutex_init(&m_mutex, nullptr); rc != 0)
        detail::ThrowSyncError(rc);
}

CCriticalSection::~CCriticalSection()
{
    // Fails only for a section still held, which its owner would then unlock after it is gone:
    // a fault of the owner that a destructor cannot report.
    [[maybe_unused]] const int rc = pthread_mutex_destroy(&m_mutex);
    assert(rc == 0 && "critical section destroyed while held");
}

BOOL CCriticalSection::Lock()
{
    return Lock(INFINITE);
}

BOOL CCriticalSection::Lock(DWORD timeoutMs)
{
    // Relaxed is enough: a thread can only ever read its own id back if it stored it itself, and
    // its own stores it always sees in order.
    if (m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id()) {
        if (m_nDepth == std::numeric_limits<int>::max())
            detail::ThrowSyncError(EAGAIN);
        ++m_nDepth;
        return TRUE;
    }
    int rc = 0;
    if (timeoutMs == INFINITE) {
        rc = pthread_mutex_lock(&m_mutex);
    }
    else if (timeoutMs == 0) {
        rc = pthread_mutex_trylock(&m_mutex);
    }
    else {
        const timespec deadline = DeadlineAfter(timeoutMs);
        rc = pthread_mutex_timedlock(&m_mutex, &deadline);
    }
    if (rc == 0) {
        m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
        m_nDepth = 1;
        return TRUE;
    }
    if (timeoutMs != INFINITE && (rc == EBUSY || rc == ETIMEDOUT))
        return FALSE;
    detail::ThrowSyncError(rc);
}

BOOL CCriticalSection::Unlock()
{
    if (m_owner.load(std::memory_order_relaxed) != std::this_thread::get_id())
        return FALSE;
    if (--m_nDepth > 0)
        return TRUE;
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
    return pthread_mutex_unlock(&m_mutex) == 0 ? TRUE : FALSE;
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
