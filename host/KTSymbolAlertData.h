// The host's alert data center, which receives every record that fired an alert.
#pragma once

#include "records/AlertData.h"

class CKTAlertDataCenter {
public:
    virtual ~CKTAlertDataCenter() = default;
    // A record that fired at least one condition; valid during the call only.
    virtual void OnDataArrival(AlertDataNotify::AlertData* record) = 0;
};

struct KTSYMBOL_ALERTDATA {
    // The process-wide alert data center.
    static CKTAlertDataCenter* GetKTAlertCenterData();
};
