// The alert options' memory of the day's firings, read back from the history map.
#include "manager/FiringMemory.h"

#include "alerts/AlertItem.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"
#include "platform/core/MapWalk.h"

#include <cstring>

namespace detail {
namespace {

// The history's entries keep no tick source, so the definition is compared without it.
bool SameDefinition(const AlertInfo& a, const AlertInfo& b)
{
    return a.Type == b.Type && a.Field == b.Field
        && std::strncmp(a.Value1, b.Value1, sizeof a.Value1) == 0
        && std::strncmp(a.Value2, b.Value2, sizeof a.Value2) == 0
        && std::strncmp(a.Note, b.Note, sizeof a.Note) == 0;
}

} // namespace

void RememberTheDaysFirings()
{
    CAlertMap<CAlertItem>& alerts = CVuRedodMgr::AlertMap();
    ForEachItem<const CAlertHistItem>(CVuRedodMgr::HistMap(), [&alerts](const CString& symbolID, const CAlertHistItem* history) {
        CObject* found = nullptr;
        if (history == nullptr || !alerts.Lookup(symbolID, found) || found == nullptr)
            return;
        auto* const item = static_cast<CAlertItem*>(found);
        // Only conditions with options remember firings; an item without any costs no walk.
        if (item->Options().Empty())
            return;
        for (int e = 0; e < history->GetInfoCount(); ++e) {
            const AlertHistInfo* const entry = history->GetHistInfo(e);
            if (entry == nullptr)
                continue;
            for (int c = 0; c < item->GetInfoCount(); ++c) {
                const AlertInfo* const condition = item->GetAlertInfo(c);
                if (condition != nullptr && SameDefinition(*condition, entry->Info))
                    item->Options().Remember(condition, entry->Date, entry->Time);
            }
        }
    });
}

} // namespace detail
