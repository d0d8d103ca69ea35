// The sink through which the host's alert-data service hands fired alerts to a listener.
#pragma once

#include "host/KTSymbolAlertCenterDataItem.h"

#include <boost/shared_ptr.hpp>

class IKTSymbolAlertDataEvent {
public:
    virtual ~IKTSymbolAlertDataEvent() = default;
    // One item per fired alert, from any thread; 0 when the sink keeps it.
    virtual int OnAlertCenterItem(boost::shared_ptr<KTSymbolAlertCenterDataItem> item) = 0;
    // The service's answer to RequestAlertNotify(code), on the thread the sink lives on.
    virtual void OnAlertSinkNotify(int code) = 0;
    // The host's alert center was cleared.
    virtual int OnAlertCenterReset() = 0;
    // Calls the host's alert center makes of every sink; no listener here needs them.
    virtual int OnAlertCenterEvent(int, int, int) = 0;
    virtual int OnAlertCenterEvent(int, int) = 0;
    virtual int OnAlertCenterEvent(int) = 0;
};
