// The host application interface, and the alert-data service it hands out as service 18.
#pragma once

class IKTSymbolAlertDataEvent;

// Registers the sinks that receive fired alerts and calls them back when asked.
class IKTAlertDataService {
public:
    virtual int AdviseAlertSink(IKTSymbolAlertDataEvent* sink) = 0;
    virtual int UnadviseAlertSink(IKTSymbolAlertDataEvent* sink) = 0;
    // Makes the service call OnAlertSinkNotify(code) of every registered sink.
    virtual void RequestAlertNotify(int code) = 0;

protected:
    ~IKTAlertDataService() = default;
};

class IKTApp {
public:
    static constexpr int kAlertDataService = 18;

    // The service of that number, or null: 18 is an IKTAlertDataService.
    virtual void* GetAppService(int service) = 0;

protected:
    ~IKTApp() = default;
};
