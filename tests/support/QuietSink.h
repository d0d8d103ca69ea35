// An alert-data sink that keeps nothing and answers every call as a listener that needs none of
// them; test sinks override what they observe.
#pragma once

#include "host/IKTSymbolAlertDataEvent.h"

namespace testing_support {

class QuietSink : public IKTSymbolAlertDataEvent {
public:
    int OnAlertCenterItem(boost::shared_ptr<KTSymbolAlertCenterDataItem>) override { return 0; }
    void OnAlertSinkNotify(int) override {}
    int OnAlertCenterReset() override { return 1; }
    int OnAlertCenterEvent(int, int, int) override { return 1; }
    int OnAlertCenterEvent(int, int) override { return 1; }
    int OnAlertCenterEvent(int) override { return 0; }
};

} // namespace testing_support
