// The bundled host application object and its alert-data service (service 18), with which
// listeners register as sinks for fired alerts.
#include "host/bundled/AlertService.h"

#include "host/IKTSymbolAlertDataEvent.h"
#include "host/KTApp.h"
#include "host/bundled/AlertCenter.h"
#include "host/bundled/CallRegistry.h"

namespace bundled {
namespace {

// Sinks are called with no lock of the service held (see CallRegistry), so a sink may ask for a
// notification or unregister itself from inside a call, and the user-interface thread, which may
// hold locks of its own while it waits for the alert manager's write lock, is never waited on by
// a delivery. UnadviseAlertSink waits for deliveries on other threads: the caller must not hold
// the manager's write lock then, as the delivering thread may be holding it.
class AlertDataService final : public IKTAlertDataService {
public:
    int AdviseAlertSink(IKTSymbolAlertDataEvent* sink) override { return m_sinks.Add(sink) ? 1 : 0; }

    int UnadviseAlertSink(IKTSymbolAlertDataEvent* sink) override { return m_sinks.Remove(sink) ? 1 : 0; }

    // Synchronous on the caller's thread: the only sinks so far have no window thread of their own
    // to be called back on. A sink that has a window takes the call there as a queued call.
    void RequestAlertNotify(int code) override
    {
        m_sinks.ForEach([code](IKTSymbolAlertDataEvent* sink) { sink->OnAlertSinkNotify(code); });
    }

    void Deliver(const boost::shared_ptr<KTSymbolAlertCenterDataItem>& item)
    {
        m_sinks.ForEach([&item](IKTSymbolAlertDataEvent* sink) { sink->OnAlertCenterItem(item); });
    }

private:
    detail::CallRegistry<IKTSymbolAlertDataEvent> m_sinks;
};

class BundledApp final : public IKTApp {
public:
    void* GetAppService(int service) override
    {
        // Callers cast the pointer back to the service's interface, so it must point at that base.
        return service == kAlertDataService ? static_cast<void*>(static_cast<IKTAlertDataService*>(&m_alertData))
                                            : nullptr;
    }

    AlertDataService& AlertData() { return m_alertData; }

private:
    AlertDataService m_alertData;
};

BundledApp& TheApp()
{
    static BundledApp app;
    return app;
}

} // namespace

IKTApp& App() { return TheApp(); }

namespace detail {

void DeliverAlertCenterItem(const boost::shared_ptr<KTSymbolAlertCenterDataItem>& item)
{
    TheApp().AlertData().Deliver(item);
}

} // namespace detail
} // namespace bundled
