// The host application interface, with the services it hands out: alert data (18) and the
// option store (20).
#pragma once

#include "platform/ui/WinMessages.h"

class IKTSymbolAlertDataEvent;

// Registers the sinks that receive fired alerts and calls them back when asked.
class IKTAlertDataService {
public:
    virtual int AdviseAlertSink(IKTSymbolAlertDataEvent* sink) = 0;
    virtual int UnadviseAlertSink(IKTSymbolAlertDataEvent* sink) = 0;
    // Makes the service call OnAlertSinkNotify(code) of every registered sink, later, in the event
    // loop of the thread that advised the sink; never inside this call. Requests of one code made
    // before a sink has been called reach it once; a request made during the call brings another.
    virtual void RequestAlertNotify(int code) = 0;

protected:
    ~IKTAlertDataService() = default;
};

// Named whole-number options that the host keeps across runs.
class IKTAppOptionService {
public:
    // 1 when the value is stored and saved, 0 when it could not be saved (it is kept for this run).
    virtual int SetAppOption(const char* name, int value) = 0;
    // The stored value, or defaultValue for an option never stored.
    virtual int GetAppOption(const char* name, int defaultValue) = 0;

protected:
    ~IKTAppOptionService() = default;
};

class IKTApp {
public:
    static constexpr int kAlertDataService = 18;
    static constexpr int kOptionService = 20;

    // The service of that number, or null: 18 is an IKTAlertDataService, 20 an
    // IKTAppOptionService.
    virtual void* GetAppService(int service) = 0;
    // Adds the comma-separated symbol IDs to the host's watch list for the user to see; owner is
    // the window asking. The number of symbols that were not on the list yet.
    virtual int AddWatchListSymbols(HWND owner, const char* symbols, int flags) = 0;

protected:
    ~IKTApp() = default;
};
