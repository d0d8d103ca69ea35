// Putting the library's process-wide state back to where a new process starts, so that a test
// neither sees what another test in the same process left nor leaves anything behind.
#pragma once

#include "manager/CRWLock.h"
#include "manager/CVuRedodMgr.h"
#include "manager/UnsavedHistory.h"
#include "persistence/AlertMap.h"

#include "tests/support/HostedManager.h"

namespace testing_support {

// Empties the alert and history maps (their sound settings too) and the days kept aside, rebuilds
// the read-ID map from the empty alert map, which rebuilds the key filter and the dispatch index
// with it, and clears the current date.
inline void ResetProcessState()
{
    {
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        CVuRedodMgr::AlertMap().RemoveAllItems();
        CVuRedodMgr::AlertMap().m_bSoundEnable = 0;
        CVuRedodMgr::AlertMap().SetSoundPath("");
        CVuRedodMgr::HistMap().RemoveAllItems();
        CVuRedodMgr::HistMap().m_bSoundEnable = 0;
        CVuRedodMgr::HistMap().SetSoundPath("");
        detail::UnsavedHistory::Instance().Forget();
    }
    CVuRedodMgr::ReBuildReadIDMap();
    HostedManager::SetCurrentDate("");
}

// Resets the process-wide state when it is made and again when it ends. A fixture declares it
// before its other members, so that the reset at the end comes after they are gone.
class CleanProcessState {
public:
    CleanProcessState() { ResetProcessState(); }
    ~CleanProcessState() { ResetProcessState(); }
    CleanProcessState(const CleanProcessState&) = delete;
    CleanProcessState& operator=(const CleanProcessState&) = delete;
};

} // namespace testing_support
