// The manager's side of the calls the evaluation and the condition texts make (alerts/ManagerLink.h).
#include "alerts/ManagerLink.h"

#include "alerts/AlertItem.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"

#include <memory>

namespace detail {

// These functions carry calls from the evaluation to the manager, mostly by plain forwarding.
// RecordFiring leads to AddHistInfo, which comes back to HistoryItemOf for the symbol's item in
// the shared history map.
CSymbolTableMgr* SymbolTableOf(CVuRedodMgr* mgr)
{
    return mgr != nullptr ? mgr->GetSymbolTable() : nullptr;
}

CLMSymbolListMgr* SymbolListOf(CVuRedodMgr* mgr)
{
    return mgr != nullptr ? mgr->GetLMSymbolListMgr() : nullptr;
}

int SymbolInfoOf(CVuRedodMgr& mgr, const char* symbolID, SymbolInfo& info)
{
    return mgr.GetSymbolInfo(symbolID, info);
}

void RecordFiring(CVuRedodMgr& mgr, const CString& symbolID, AlertInfo* condition, long time, long date,
                  const CString& valueText)
{
    // Set whether or not an entry follows: AddHistInfo adds none without a symbol table or a
    // condition.
    mgr.SetOccurTrigger(true);
    mgr.AddHistInfo(symbolID, condition, time, date, valueText);
}

// Finds the symbol's history item or inserts a new one. It takes no lock itself, so the caller
// must hold the write side.
CAlertHistItem& HistoryItemOf(const CString& symbolID, const CSymbolTableMgr& table)
{
    CAlertMap<CAlertHistItem>& history = CVuRedodMgr::HistMap();
    CObject* found = nullptr;
    auto* item = history.Lookup(symbolID, found) ? static_cast<CAlertHistItem*>(found) : nullptr;
    if (item == nullptr) {
        auto created = std::make_unique<CAlertHistItem>(symbolID);
        table.LookUpSymbolGetString(kSymbolDisplayName, symbolID, "", created->m_sName);
        // The unique_ptr covers the name look-up, which could throw; after release the map is the
        // one that keeps the item.
        item = created.release();
        history.SetAt(symbolID, item);
    } else if (item->m_sName.IsEmpty()) {
        // An item whose name is still empty is looked up again at each call, while a name once
        // found is kept.
        table.LookUpSymbolGetString(kSymbolDisplayName, symbolID, "", item->m_sName);
    }
    return *item;
}

void ReportFiring(CVuRedodMgr& mgr, const CString& condition, const CString& field, const CString& provider,
                  const CString& occurTime, const CString& symbolID, long triggerTime, const CString& note,
                  const CString& value)
{
    mgr.SetKTAlertConditionInfo(condition, field, provider, occurTime, symbolID, triggerTime, note, value);
}

} // namespace detail
