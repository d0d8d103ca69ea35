// The alert manager the host drives: the process-wide alert and history maps and their lock,
// today's date, history recording and the alert-center texts of the latest firing.
#pragma once

#include "manager/CRWLock.h"
#include "manager/Export.h"
#include "manager/IAlertMgr.h"
#include "platform/core/CString.h"
#include "records/Field.h"

#include <map>
#include <set>
#include <vector>

struct AlertInfo;
class CAlertItem;
class CAlertHistItem;
template <class T> class CAlertMap;
class CLMSymbolListMgr;
class CSymbolTableMgr;
struct SymbolInfo;

class VUREDOD_API CVuRedodMgr : public IAlertMgr {
public:
    explicit CVuRedodMgr(bool canTrade);
    virtual ~CVuRedodMgr();
    CVuRedodMgr(const CVuRedodMgr&) = delete;
    CVuRedodMgr& operator=(const CVuRedodMgr&) = delete;

    // The host's symbol services; a class derived by the host supplies them.
    virtual CLMSymbolListMgr* GetLMSymbolListMgr();
    virtual CSymbolTableMgr* GetSymbolTable();
    // The order hook of the history window; does nothing here.
    virtual void DoTrade(const CString& symbolID, Field field, double price, int direction);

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
    static std::map<CString, std::vector<CString>>& AlertReadIDMap();
    static CRWLock& AlertWLock();
    static CString GetCurrentDate();
    static CString GetOwnerID();

protected:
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

    static CString m_sCurrentDate;
    static CString m_sOwnerID;
};
