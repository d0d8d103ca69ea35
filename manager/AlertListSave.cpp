// The manager's own saves of the alert list, and the snooze that the history window asks for.
#include "manager/AlertListSave.h"

#include "alerts/AlertItem.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "xml/XMLDOMParser.h"

namespace detail {

// SnoozeCondition changes a condition's options in the shared alert map and then calls
// SaveAlertList, which writes the whole map. Both take the write lock, so the inner call enters it
// a second time, which the lock allows on one thread. A thread inside as a reader must call
// neither, as it would wait for itself.
bool SaveAlertList(const CString& folder)
{
    // An empty folder would leave a path that starts with the slash, at the root.
    if (folder.IsEmpty())
        return false;
    const WriteGuard guard(CVuRedodMgr::AlertWLock());
    CXMLDOMParser parser(folder + "/" + kAlertListFile);
    return parser.Save(kAlertListElement, kAlertSoundElement, &CVuRedodMgr::AlertMap(), 0) != FALSE;
}

bool SnoozeCondition(const CString& folder, const CString& symbolID,
                     const std::function<bool(const AlertInfo&)>& isTheCondition, WallSeconds until)
{
    const WriteGuard guard(CVuRedodMgr::AlertWLock());
    CObject* found = nullptr;
    if (!CVuRedodMgr::AlertMap().Lookup(symbolID, found) || found == nullptr)
        return false;
    auto& item = *static_cast<CAlertItem*>(found);
    for (int i = 0; i < item.GetInfoCount(); ++i) {
        const AlertInfo* const condition = item.GetAlertInfo(i);
        if (condition == nullptr || !isTheCondition(*condition))
            continue;
        // Starts from the stored options so that only the snooze changes; a condition without any
        // gets the defaults.
        ConditionOptions options;
        if (const ConditionOptions* const now = item.Options().Find(condition))
            options = *now;
        options.snoozeUntil = until;
        item.Options().Set(condition, options);
        SaveAlertList(folder);
        return true;
    }
    return false;
}

} // namespace detail
