// The interface through which the host's alert center talks to the alert library.
#pragma once

#include "manager/Export.h"
#include "platform/core/CString.h"

// Declares, without implementing, one call that hands over an alert's details together, getters
// that return them one by one, and a separate flag for whether it occurred.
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
    virtual void SetOccurTrigger(bool occurred) = 0;
    virtual int IsOccurTrigger() const = 0;

protected:
    // Protected and not virtual, so a holder of an IAlertMgr pointer cannot delete through it; the
    // owner must destroy the concrete type.
    ~IAlertMgr() = default;
};
