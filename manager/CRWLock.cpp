// The writer-priority lock: the writer's gate, the reader count and the hand-over from the last
// reader to a waiting writer.
#include "manager/CRWLock.h"

// Why a waiting writer always gets its signal, and never an old one: only the writer holding
// m_csWriter can set m_bWriterWaiting, and it sets it under m_csCount after seeing readers inside
// there; the reader that brings the count to 0 does so under m_csCount too, so it sees the flag,
// clears it and signals once. The auto-reset event keeps that signal if the writer has not begun
// to wait yet, and no signal is given while the flag is clear, so none is left over for a later
// writer.
void CRWLock::WriteLock()
{
    m_csWriter.Lock();
    try {
        // Without readers the writer needs nothing but the gate. A reader counts itself while it
        // holds the gate, so a count of 0 seen here cannot be a reader half-way in; and a reader
        // that left published its work with the atomic decrement that this load reads.
        if (m_nReaders > 0) {
            CSingleLock count(&m_csCount, TRUE);
            if (m_nReaders > 0) {
                m_bWriterWaiting = TRUE;
                count.Unlock();
                // No new reader passes the gate meanwhile, so the count is not looked at again.
                m_evNoReaders.Lock(INFINITE);
            }
        }
    }
    catch (...) {
        // The inner locks raise only when the system fails them; the gate must not stay closed.
        m_csWriter.Unlock();
        throw;
    }
}

void CRWLock::WriteUnlock()
{
    m_csWriter.Unlock();
}

// A reader holds the gate only while it counts itself in. Holding it for the whole read would shut
// out every other reader as well as the writers, and a waiting writer could never be passed by a
// reader anyway: the writer holds the gate while it waits.
void CRWLock::ReadLock()
{
    const CSingleLock gate(&m_csWriter, TRUE);
    const CSingleLock count(&m_csCount, TRUE);
    ++m_nReaders;
}

void CRWLock::ReadUnlock()
{
    const CSingleLock count(&m_csCount, TRUE);
    // A count below 0 would never come back to 0 on the reader side, and a later writer would wait
    // for a signal that no reader gives.
    if (m_nReaders == 0)
        return;
    if (--m_nReaders == 0 && m_bWriterWaiting) {
        m_bWriterWaiting = FALSE;
        m_evNoReaders.SetEvent();
    }
}
