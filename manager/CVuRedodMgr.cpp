// The alert manager's construction and destruction, symbol look-up, history recording,
// alert-center texts and the process-wide objects that every manager shares.
#include "manager/CVuRedodMgr.h"

#include "alerts/AlertItem.h"
#include "alerts/ManagerLink.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/ManagerRegistry.h"
#include "manager/UnsavedHistory.h"
#include "manager/WindowLink.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "xml/XMLDOMParser.h"

#include <cstdlib>
#include <cstring>
#include <memory>

CString CVuRedodMgr::m_sCurrentDate;
CString CVuRedodMgr::m_sOwnerID;
CAlertHistDlg* CVuRedodMgr::m_pHistDlg = nullptr;

BEGIN_MESSAGE_MAP(CVuRedodMgr, CWnd)
    ON_MESSAGE(WM_USER + 100, &CVuRedodMgr::OnHVSDataNotify)
    ON_MESSAGE(WM_USER + 421, &CVuRedodMgr::OnCmdWarnSetMsg)
END_MESSAGE_MAP()

CVuRedodMgr::CVuRedodMgr(bool canTrade) : m_bCanTrade(canTrade)
{
    // The date is process-wide: a new manager starts without a day until Init sets it, unless
    // another manager is running on it.
    if (detail::ManagerRegistry::Instance().Empty())
        m_sCurrentDate.Empty();
}

CVuRedodMgr::~CVuRedodMgr()
{
    // A manager destroyed without Fini must not be offered another record, keep its ticks with
    // the proxy, or leave the shared history window working for it.
    detail::ManagerRegistry::Instance().Remove(this);
    // Saved first, as Fini would: the entries would be lost to the next load of the day. Another
    // manager's window is left to it.
    if (m_pHistDlg != nullptr && detail::HistDlgManager(*m_pHistDlg) == this) {
        EndTicksAndHistory();
    } else {
        ChangeTicks(false);
        m_setTickSymbol.clear();
    }
    if (!m_bRefTablesSet)
        return;
    CStockKey::FreeTADataInfo();
    CStockKey::FreeSymbolTypeInfo();
    CStockKey::FreeExchInfo();
    CStockAttr::FreeSpreadInfo();
}

LRESULT CVuRedodMgr::OnCmdWarnSetMsg(WPARAM, LPARAM)
{
    SetupAlert(m_sDataFolder, this, CString(), nullptr, false);
    return 0;
}

CLMSymbolListMgr* CVuRedodMgr::GetLMSymbolListMgr() { return nullptr; }

CSymbolTableMgr* CVuRedodMgr::GetSymbolTable() { return nullptr; }

void CVuRedodMgr::DoTrade(const CString&, Field, double, int) {}

int CVuRedodMgr::GetSymbolInfo(const char* symbolID, SymbolInfo& info)
{
    CSymbolTableMgr* const table = GetSymbolTable();
    CLMSymbolListMgr* const list = GetLMSymbolListMgr();
    if (table == nullptr || list == nullptr || symbolID == nullptr)
        return 0;
    const auto [symbol, exchange] = table->GetSymbolAndExchID(symbolID);
    CString keyText;
    if (table->LookUpSymbolGetString(kSymbolKeyText, symbol, exchange, keyText) == 0)
        return 0;
    const ExchInfo* exchanges = nullptr;
    const int count = CStockKey::GetExchInfo(&exchanges);
    return list->GetSymbolInfo(keyText, exchanges, count, &info);
}

int CVuRedodMgr::AddHistInfo(const CString& symbolID, AlertInfo* info, long time, long date, const CString& valueText)
{
    const long currentDate = std::atol(m_sCurrentDate);
    CSymbolTableMgr* const table = GetSymbolTable();
    if (table == nullptr || info == nullptr)
        return 0;

    if (m_sCurrentDate.IsEmpty()) {
        // No day yet (no Init since the process-wide date was emptied): the firing gives it, and
        // there is no earlier day to save or to clear.
        m_sCurrentDate.Format("%ld", date);
    } else if (date > currentDate) {
        // The old day's file is written from this (the proxy's) thread, under the caller's lock.
        StartHistoryDay(date);
    }

    CAlertHistItem& item = detail::HistoryItemOf(symbolID, *table);
    auto entry = std::make_unique<AlertHistInfo>();
    InitAlertHistInfo(*entry);
    std::memcpy(&entry->Info, info, sizeof(AlertInfo));
    entry->Time = static_cast<std::int32_t>(time);
    entry->Date = static_cast<std::int32_t>(date);
    // Cut to 12 bytes, as a history file's Data is when it is read back.
    detail::CopyCut(entry->Data, valueText.view());
    item.AddAlertInfo(entry.release());
    return 1;
}

bool CVuRedodMgr::SaveHistoryMap(const CString& file)
{
    CAlertMap<CAlertHistItem>& history = HistMap();
    if (history.GetCount() == 0)
        return true;
    CXMLDOMParser parser(file);
    return parser.Save(detail::kHistListElement, detail::kHistSoundElement, &history, 1) != FALSE;
}

void CVuRedodMgr::SaveHistoryFiles()
{
    detail::UnsavedHistory& unsaved = detail::UnsavedHistory::Instance();
    if (m_pHistDlg != nullptr) {
        const CString file = detail::HistDlgFile(*m_pHistDlg);
        unsaved.MapSaved(file, detail::SaveHistDlg(*m_pHistDlg));
    } else if (!m_sDataFolder.IsEmpty() && !m_sCurrentDate.IsEmpty()) {
        // Without a window (a host without widgets, or one that destroyed it) the manager writes
        // the day's file itself, as the window would: else a day change or Fini loses the day.
        const CString file = m_sDataFolder + "/" + detail::HistFileName(m_sCurrentDate);
        unsaved.MapSaved(file, SaveHistoryMap(file));
    }
    unsaved.RetryDays();
}

void CVuRedodMgr::EndTicksAndHistory()
{
    ChangeTicks(false);
    m_setTickSymbol.clear();
    {
        const detail::WriteGuard guard(AlertWLock());
        SaveHistoryFiles();
    }
    if (m_pHistDlg != nullptr)
        DestroyHistDlg();
}

void CVuRedodMgr::StartHistoryDay(long date)
{
    SaveHistoryFiles();
    // A failed save moves the old day's entries aside: they are for the old day's file, and the
    // map now starts the new day.
    detail::UnsavedHistory::Instance().SetMapAside(HistMap());
    HistMap().RemoveAllItems();
    m_sCurrentDate.Format("%ld", date);
    // The new day may have a file already (the host ran on that day before); it goes on from there
    // instead of being replaced. A file that does not load is kept aside at its next save.
    LoadHistory(m_sDataFolder);
}

void CVuRedodMgr::SetKTAlertConditionInfo(const CString& condition, const CString& field, const CString& provider,
                                          const CString& occurTime, const CString& symbolID, const long& triggerTime,
                                          const CString& note, const CString& value)
{
    m_sKTCondition = condition;
    m_sKTField = field;
    m_sKTProvider = provider;
    m_sKTOccurTime = occurTime;
    m_sKTSymbolID = symbolID;
    m_lTriggerTime = triggerTime;
    m_sKTNote = note;
    m_sKTValue = value;
}

CAlertMap<CAlertItem>& CVuRedodMgr::AlertMap()
{
    static CAlertMap<CAlertItem> map;
    return map;
}

CAlertMap<CAlertHistItem>& CVuRedodMgr::HistMap()
{
    static CAlertMap<CAlertHistItem> map;
    return map;
}

CVuRedodMgr::ReadIDMap& CVuRedodMgr::AlertReadIDMap()
{
    static ReadIDMap map;
    return map;
}

CRWLock& CVuRedodMgr::AlertWLock()
{
    static CRWLock lock;
    return lock;
}

CString CVuRedodMgr::GetCurrentDate() { return m_sCurrentDate; }

CString CVuRedodMgr::GetOwnerID() { return m_sOwnerID; }
