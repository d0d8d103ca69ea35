// CRWLock: the process-wide writer-priority lock over the alert map, the history map and the
// read-ID map, which the host takes too; and the scoped guard through which the library writes.
#pragma once

#include "host/Export.h"
#include "platform/core/Sync.h"

#include <atomic>

namespace detail {
struct CRWLockInspector;
}

// A writer closes the gate to new readers at once and then waits for the readers already inside.
// The writer side is re-entrant on its thread (each WriteLock needs its own WriteUnlock). A thread
// must not ask for the write side while it is inside as a reader: the writer would wait for itself.
class VUREDOD_API CRWLock {
public:
    CRWLock() = default;
    CRWLock(const CRWLock&) = delete;
    CRWLock& operator=(const CRWLock&) = delete;

    void WriteLock();
    void WriteUnlock();
    void ReadLock();
    // A ReadUnlock without a matching ReadLock while no reader is inside is ignored.
    void ReadUnlock();

private:
    friend struct detail::CRWLockInspector;

    CCriticalSection m_csWriter;
    CCriticalSection m_csCount;
    // Atomic because a writer takes its first look at the count without m_csCount; all changes are
    // still made under m_csCount.
    std::atomic<int> m_nReaders { 0 };
    CEvent m_evNoReaders { FALSE, FALSE };
    BOOL m_bWriterWaiting { FALSE };
};

namespace detail {

// Holds the write side for a scope, so that every WriteLock meets its WriteUnlock on every way out.
class WriteGuard {
public:
    explicit WriteGuard(CRWLock& lock) : m_lock(lock) { m_lock.WriteLock(); }
    ~WriteGuard() { m_lock.WriteUnlock(); }
    WriteGuard(const WriteGuard&) = delete;
    WriteGuard& operator=(const WriteGuard&) = delete;

private:
    CRWLock& m_lock;
};

} // namespace detail
