// The interface through which the host's alert center talks to the alert library.
#pragma once

#include "host/Export.h"
#include "platform/core/CString.h"
#include "records/AlertData.h"

struct KTSymbolAlertCenterDataItem;

class VUREDOD_API IAlertMgr {
public:
    virtual void SetKTAlertConditionInfo(const CString& condition, const CString& field, const CString& provider,
                                         const CString& occurTime, const CString& symbolID, const long& triggerTime,
                                         const CString& note, const CString& value) = 0;
    virtual CString GetKTAlertCondition() const = 0;
    virtual CString GetKTAlertField() const = 0;
    virtual CString GetKTAlertProvider() const = 0;
    virtual CString GetKTAlertOccurTime() const = 0;
    virtual CString GetKTAlertSymbolID() const = 0;
    virtual long GetKTTriggerTime() const = 0;
    // Fills an item for the latest firing, from the record that fired or from the alert item's quote
    // key at a tick position; 1.
    virtual int OnKTSymbolAlertDataArrival(AlertDataNotify::AlertData* record, KTSymbolAlertCenterDataItem& item) = 0;
    virtual int OnKTSymbolAlertDataArrival(KTSymbolAlertCenterDataItem& item, int tick1, int tick2) = 0;
    // Sets the member the item's value type selects to the value that fired; 0 for an unknown type.
    virtual int OnKTSymbolAlertField(KTSymbolAlertCenterDataItem& item) = 0;
    virtual void SetOccurTrigger(bool occurred) = 0;
    virtual int IsOccurTrigger() const = 0;

protected:
    ~IAlertMgr() = default;
};
