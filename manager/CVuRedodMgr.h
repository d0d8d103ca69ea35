// The alert manager the host drives: its lifecycle and registry, record dispatch, quote
// subscriptions, the process-wide maps and their lock, folders, history and alert-center texts.
#pragma once

#include "host/Export.h"
#include "host/IAlertMgr.h"
#include "manager/CRWLock.h"
#include "platform/core/CString.h"
#include "platform/ui/Wnd.h"
#include "records/AlertData.h"
#include "records/Field.h"

#include <map>
#include <set>
#include <string_view>
#include <vector>

struct AlertInfo;
class CAlertHistDlg;
class CAlertItem;
class CAlertHistItem;
template <class T> class CAlertMap;
class CLMSymbolListMgr;
class CSymbolTableMgr;
class IKTApp;
struct SymbolInfo;
namespace detail {
class RecordFacts;
}

class VUREDOD_API CVuRedodMgr : public CWnd, public IAlertMgr {
public:
    explicit CVuRedodMgr(bool canTrade);
    ~CVuRedodMgr() override;
    CVuRedodMgr(const CVuRedodMgr&) = delete;
    CVuRedodMgr& operator=(const CVuRedodMgr&) = delete;

    // The host's symbol services; a class derived by the host supplies them.
    virtual CLMSymbolListMgr* GetLMSymbolListMgr();
    virtual CSymbolTableMgr* GetSymbolTable();
    // The order hook of the history window; does nothing here.
    virtual void DoTrade(const CString& symbolID, Field field, double price, int direction);

    // 1 when loaded; 0 when an alert list or history file that is present fails to load.
    int Init(const char* dataFolder, const char* ownerID, CWnd* owner, const char* soundFolder);
    // Unregisters every manager, unsubscribes this one's ticks and empties the maps. Always 1.
    int Fini();
    // (Re)creates the history window, owned by parent; 0 when it cannot be created (no Qt widget
    // application, for one).
    int InitDlgUi(CWnd* parent);

    // The history window: shown (or, with close, hidden), created first when needed; 0 when it
    // cannot be created.
    static int AlertHistory(const char* dataFolder, CVuRedodMgr* mgr, CWnd* parent, int close);
    // Runs the settings dialog modally for mgr's alert map (symbolID preselected unless empty);
    // always true. flag has no effect.
    static bool SetupAlert(const char* dataFolder, CVuRedodMgr* mgr, const CString& symbolID, CWnd* parent, bool flag);
    CAlertHistDlg* AlertHistDlg() { return m_pHistDlg; }
    // Non-zero hides the window and keeps it down when alerts fire; nothing without a window.
    void SetAlertHistSys(int value);
    // Connect the window to the host's alert-data service (service 18) and back; 1 when done.
    int AddAlertHistDlg(IKTApp* app);
    int RemoveAlertHistDlg(IKTApp* app);
    // The history window forgets itself here when its window goes, whoever destroyed it.
    static void OnHistDlgDestroyed(const CAlertHistDlg* dlg);
    // The host's message loop into the library: the window's shortcuts, the library's
    // pre-translation of its windows' messages, and its idle work.
    static int AlertHistPreTranslateMessage(MSG* msg);
    static int FilterAlertMsg(MSG* msg);
    static void AlertIdleProc();

    // Evaluates one alert record against the items of its symbol and of its read ID.
    void AlertDataNotify(AlertDataNotify::AlertData* data);
    void GetNewStockKey();
    static void ReBuildReadIDMap();
    void GetAlertMap(CAlertMap<CAlertItem>& out);
    void SetAlertMap(const CAlertMap<CAlertItem>& in);
    // Replaces the map, resubscribes and tells the host, unless in equals the current map.
    void UpdateAlertMap(CAlertMap<CAlertItem>& in);

    void ResetFolder(const CString& dataFolder, const CString& soundFolder);
    // 1 when loaded or when the folder has no such file; 0 for a null folder or a failed load.
    int GetAlertMap(const char* dataFolder);
    int GetHistMap(const char* dataFolder);
    int AlertParamUpdate();
    // Plays path when it exists, else the default sound; returns at once.
    void PlayAlertSound(CString path);

    // The file that last failed to load (whole), and why ("line 12: ..." or the OS's reason); FALSE
    // when none did since the process started or since it last loaded whole.
    static BOOL GetLastLoadError(CString& path, CString& reason);
    // A file whose latest save failed, and the OS's reason; FALSE when every save failure has since
    // been mended by a successful save of that file.
    static BOOL GetSaveError(CString& path, CString& reason);

    // Non-zero when the host's symbol services know the symbol; fills info.
    int GetSymbolInfo(const char* symbolID, SymbolInfo& info);
    // Records one fired alert in today's history (the caller holds the write lock). 1 when
    // recorded, 0 when the host supplies no symbol table.
    int AddHistInfo(const CString& symbolID, AlertInfo* info, long time, long date, const CString& valueText);

    bool CanTrade() const { return m_bCanTrade; }
    int CanShowAletMsg() const { return m_bShowAletMsg; }
    void SetShowAletMsg(int show) { m_bShowAletMsg = show; }
    CString GetDefSoundPath() const { return m_sDefSoundPath; }

    // IAlertMgr
    void SetKTAlertConditionInfo(const CString& condition, const CString& field, const CString& provider,
                                 const CString& occurTime, const CString& symbolID, const long& triggerTime,
                                 const CString& note, const CString& value) override;
    CString GetKTAlertCondition() const override { return m_sKTCondition; }
    CString GetKTAlertField() const override { return m_sKTField; }
    CString GetKTAlertProvider() const override { return m_sKTProvider; }
    CString GetKTAlertOccurTime() const override { return m_sKTOccurTime; }
    CString GetKTAlertSymbolID() const override { return m_sKTSymbolID; }
    long GetKTTriggerTime() const override { return m_lTriggerTime; }
    int OnKTSymbolAlertDataArrival(AlertDataNotify::AlertData* record, KTSymbolAlertCenterDataItem& item) override;
    int OnKTSymbolAlertDataArrival(KTSymbolAlertCenterDataItem& item, int tick1, int tick2) override;
    int OnKTSymbolAlertField(KTSymbolAlertCenterDataItem& item) override;
    void SetOccurTrigger(bool occurred) override { m_bOccurTrigger = occurred ? 1 : 0; }
    int IsOccurTrigger() const override { return m_bOccurTrigger; }
    IAlertMgr* getAlertMgr() { return this; }

    static CAlertMap<CAlertItem>& AlertMap();
    static CAlertMap<CAlertHistItem>& HistMap();
    // Read ID -> the keys of the items whose symbols report under it, in read-ID order.
    using ReadIDMap = std::map<CString, std::vector<CString>>;
    static ReadIDMap& AlertReadIDMap();
    static CRWLock& AlertWLock();
    static CString GetCurrentDate();
    static CString GetOwnerID();

protected:
    // Message 1124 (WM_USER+100) from the host's quote library; returns 0.
    LRESULT OnHVSDataNotify(WPARAM kind, LPARAM argument);
    // Message 1445 (WM_USER+421), the host's request for the settings dialog; returns 0.
    LRESULT OnCmdWarnSetMsg(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

    CString m_sDefSoundPath;
    CString m_sDataFolder;
    bool m_bCanTrade {};
    int m_bShowAletMsg { 1 };
    CString m_sKTCondition;
    CString m_sKTField;
    CString m_sKTProvider;
    CString m_sKTOccurTime;
    CString m_sKTSymbolID;
    CString m_sKTNote;
    CString m_sKTValue;
    int m_bOccurTrigger {};
    long m_lTriggerTime {};
    std::set<CString> m_setTickSymbol;

private:
    // Empties the map and loads the folder's file into it, under the write lock; FALSE when a
    // present file fails to load.
    static BOOL LoadAlertList(const CString& folder);
    // Entries whose save failed are newer than the file: they stay in place of the file's.
    static BOOL LoadHistory(const CString& folder);
    // Has the history window save the history map (without a window the manager saves it to its
    // data folder), and writes the earlier days whose save failed; a map whose save fails is kept
    // for a later save (the caller holds the write lock).
    void SaveHistoryFiles();
    // Writes the history map to file; true without writing when the map is empty.
    static bool SaveHistoryMap(const CString& file);
    // The end of a manager's run: its ticks leave the proxy, the history is saved under the lock
    // (the window's day and the days kept aside) and then the window is destroyed, outside it.
    void EndTicksAndHistory();
    // The day change of AddHistInfo: the old day is saved or kept for a later save, and the new day
    // goes on from its file when it has one already.
    void StartHistoryDay(long date);
    // Adds or removes ticks 1, 8 and 5 of every symbol of m_setTickSymbol; a symbol the proxy has
    // no handle for is skipped.
    void ChangeTicks(bool add) const;
    // Evaluates one item for a record. The result says whether the record's dispatch goes on (it
    // stops when the key holds no item) and which item was evaluated (null when none).
    struct Dispatch {
        bool proceed;
        const CAlertItem* item;
    };
    // slot is the alert map's value slot for the key, or null when the map holds no such key; done is
    // the item already evaluated for this record, which is not evaluated a second time.
    Dispatch DispatchTo(CObject* const* slot, detail::RecordFacts& facts, const CAlertItem* done);

protected:
    // Whether this manager's Init set the quote library's reference tables: they are counted per
    // set, so only a manager that set them may free them.
    bool m_bRefTablesSet {};

    static CString m_sCurrentDate;
    static CString m_sOwnerID;
    static CAlertHistDlg* m_pHistDlg;

private:
    // Sets m_pHistDlg under the write lock; called on the user-interface thread only.
    static void SetHistDlg(CAlertHistDlg* dlg);
    // Clears m_pHistDlg under the write lock, then destroys the history window (the object goes
    // with it) or deletes a window-less object.
    static void DestroyHistDlg();
};

// The callback registered with the market-data proxy: offers the record to every registered
// manager.
void AlertEventProc(AlertDataNotify::AlertData* record);
