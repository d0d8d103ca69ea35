// The manager's calls that the evaluation and the condition texts make. The manager sits in the
// layer above and delivers the records, so it is declared here only by name; these functions are
// defined with the manager (manager/AlertsLink.cpp), and this layer never includes its headers.
#pragma once

#include "platform/core/CString.h"

class CAlertHistItem;
class CLMSymbolListMgr;
class CSymbolTableMgr;
class CVuRedodMgr;
struct AlertInfo;
struct SymbolInfo;

namespace detail {

// The manager's symbol services; null for a null manager or one the host gave none.
CSymbolTableMgr* SymbolTableOf(CVuRedodMgr* mgr);
CLMSymbolListMgr* SymbolListOf(CVuRedodMgr* mgr);
// The host's information on a symbol, through the manager; 0 when it has none.
int SymbolInfoOf(CVuRedodMgr& mgr, const char* symbolID, SymbolInfo& info);

// A condition of symbolID fired: the manager notes that an alert occurred and files the entry in
// the day's history.
void RecordFiring(CVuRedodMgr& mgr, const CString& symbolID, AlertInfo* condition, long time, long date,
                  const CString& valueText);

// The history item of symbolID in the manager's history map, created when the map has none (a key
// filed without an item counts as none); a new or nameless item takes the symbol's display name.
CAlertHistItem& HistoryItemOf(const CString& symbolID, const CSymbolTableMgr& table);

// The texts of the latest firing, for the host's alert center to read back from the manager.
void ReportFiring(CVuRedodMgr& mgr, const CString& condition, const CString& field, const CString& provider,
                  const CString& occurTime, const CString& symbolID, long triggerTime, const CString& note,
                  const CString& value);

} // namespace detail
