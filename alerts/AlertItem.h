// The per-symbol holders of alert conditions (CAlertItem) and of fired entries (CAlertHistItem).
#pragma once

#include "alerts/AlertInfo.h"
#include "alerts/ConditionOptions.h"
#include "alerts/ConditionPlan.h"
#include "alerts/SymbolFacts.h"
#include "host/Export.h"
#include "platform/core/Array.h"
#include "platform/core/CString.h"
#include "platform/core/Object.h"
#include "records/AlertData.h"
#include "xml/XmlNode.h"

#include <vector>

class CStockKey;
class CVuRedodMgr;
namespace detail {
class RecordFacts;
}

// One symbol's list of records, which it owns. Null entries may stand in the list; every
// operation skips them. Each derived class frees its records in its own destructor, since the
// base's destructor can no longer tell what kind of record it holds.
class VUREDOD_API CAlertItemBase : public CObject {
public:
    explicit CAlertItemBase(const char* id);
    ~CAlertItemBase() override;

    int GetInfoCount() const;
    // Throws the framework's invalid-argument exception outside 0 to count - 1.
    void*& GetInfoAt(int index);
    void* GetInfoAt(int index) const;
    BOOL IsSameID(const char* id) const;
    // Takes ownership; sets the record's Owner to this item. Returns 1.
    int AddAlertInfo(AlertInfo* info);
    int AddAlertInfo(AlertHistInfo* info);
    // Frees the record and closes the gap; FALSE when p is not in the list.
    BOOL RemoveAlertInfo(void* info);
    void RemoveAllInfo();
    BOOL HasAlertInfo(const AlertInfo& info) const;
    void ResetLastTick();

    // Builds one record from a List element and appends it; FALSE (nothing appended) when the
    // element is rejected.
    virtual BOOL ReadXml(const CXmlNode& node);
    // Appends one tab-indented List line per record.
    virtual void WriteXml(CString& out) const;

    const char* GetID() const { return m_szID; }

    char m_szID[40] {};
    CPtrArray m_arInfo;

protected:
    // The record behind a list entry, whichever kind this item holds.
    virtual AlertInfo* InfoOf(void* entry) const = 0;
    virtual void FreeEntry(void* entry) = 0;
};

// A symbol's alert conditions, and the quote key the manager subscribes for it.
class VUREDOD_API CAlertItem : public CAlertItemBase {
public:
    explicit CAlertItem(const char* id);
    // The same ID and copies of the records (runtime state included); no quote key.
    CAlertItem(const CAlertItem& other);
    CAlertItem& operator=(const CAlertItem&) = delete;
    ~CAlertItem() override;

    BOOL ReadXml(const CXmlNode& node) override;
    void WriteXml(CString& out) const override;

    AlertInfo* GetAlertInfo(int index) const { return static_cast<AlertInfo*>(GetInfoAt(index)); }

    // Evaluates every enabled condition against a record; TRUE when any fired.
    BOOL CheckData(CVuRedodMgr* mgr, AlertDataNotify::AlertData* data);
    // The same, with what depends on the record alone read once for every item it goes to.
    BOOL CheckData(CVuRedodMgr* mgr, detail::RecordFacts& facts);
    static BOOL IsDataMatch(AlertDataNotify::AlertData* data, double value, AlertInfo* info);
    static BOOL IsFirstDataMatch(AlertDataNotify::AlertData* data, double value, AlertInfo* info);
    static BOOL IsMarketPriceMatch(AlertDataNotify::AlertData* data, double value, AlertInfo* info);
    BOOL ReportToAlertCenter(CVuRedodMgr* mgr, const CString& symbolID, long time, long date,
                             AlertInfo* info, const CString& valueText);

    CStockKey* m_pStockKey {};

    // The options of the conditions that have any, kept in step with the list.
    detail::ConditionOptionsSet& Options() { return m_options; }
    const detail::ConditionOptionsSet& Options() const { return m_options; }

protected:
    AlertInfo* InfoOf(void* entry) const override { return static_cast<AlertInfo*>(entry); }
    // A condition's options go with its record.
    void FreeEntry(void* entry) override;

private:
    BOOL EvaluateConditions(CVuRedodMgr* mgr, detail::RecordFacts& facts);

    // The host's facts of the item's own symbol, kept from the last record of that ID so that the
    // next one need not look the symbol up.
    detail::KeptSymbolFacts m_symbolFacts;
    // By list position, built at the first evaluation. Each plan is checked against the
    // definition it was made from, so a list changed in any way (or a copy) at worst plans a
    // condition again.
    std::vector<detail::ConditionPlan> m_plans;
    detail::ConditionOptionsSet m_options;
};

// A symbol's fired entries of the day, and its display name.
class VUREDOD_API CAlertHistItem : public CAlertItemBase {
public:
    explicit CAlertHistItem(const char* id);
    ~CAlertHistItem() override;

    BOOL ReadXml(const CXmlNode& node) override;
    void WriteXml(CString& out) const override;

    AlertHistInfo* GetHistInfo(int index) const { return static_cast<AlertHistInfo*>(GetInfoAt(index)); }

    CString m_sName;

protected:
    AlertInfo* InfoOf(void* entry) const override;
    void FreeEntry(void* entry) override;
};
