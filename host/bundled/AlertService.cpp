// The bundled host application object, its alert-data service (service 18), with which listeners
// register as sinks for fired alerts, and its option store (service 20).
#include "host/bundled/AlertService.h"

#include "host/IKTSymbolAlertDataEvent.h"
#include "host/KTApp.h"
#include "host/bundled/AlertCenter.h"
#include "host/bundled/CallRegistry.h"
#include "host/bundled/OptionStore.h"
#include "host/bundled/WatchList.h"
#include "platform/ui/ThreadQueue.h"
#include "platform/ui/Wnd.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

namespace bundled {
namespace {

// A notification for one sink: wParam the code, lParam the sink.
constexpr UINT kSinkNotifyMessage = WM_USER + 1;

void RunSinkNotify(HWND home, const IKTSymbolAlertDataEvent* sink, int code);

// The service's message-only window on one thread: the notifications of the sinks advised on that
// thread arrive as its messages, so they run in the thread's event loop.
class NotifyWindow final : public CWnd {
protected:
    LRESULT OnSinkNotify(WPARAM code, LPARAM sink)
    {
        RunSinkNotify(m_hWnd, reinterpret_cast<const IKTSymbolAlertDataEvent*>(sink), static_cast<int>(code));
        return 0;
    }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(NotifyWindow, CWnd)
ON_MESSAGE(kSinkNotifyMessage, &NotifyWindow::OnSinkNotify)
END_MESSAGE_MAP()

// The calling thread's notify window, made at the first call; null when it cannot be made. It
// lasts as long as the thread.
HWND ThisThreadHome()
{
    // Thread-local objects end in the reverse order of their making: the thread's message queue,
    // made first, still exists when the window goes.
    ::detail::ThreadQueue::Current();
    thread_local std::unique_ptr<NotifyWindow> t_window;
    if (!t_window) {
        auto window = std::make_unique<NotifyWindow>();
        if (!window->CreateEx(0, nullptr, nullptr, 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr))
            return nullptr;
        t_window = std::move(window);
    }
    return t_window->GetSafeHwnd();
}

// Sinks are called with no lock of the service held (see CallRegistry), so a sink may ask for a
// notification or unregister itself from inside a call, and the user-interface thread, which may
// hold locks of its own while it waits for the alert manager's write lock, is never waited on by
// a delivery. UnadviseAlertSink waits for deliveries on other threads: the caller must not hold
// the manager's write lock then, as the delivering thread may be holding it.
//
// Notifications are posted to the advising thread's notify window. Requests of one code that come
// before the sink has been called reach it once: the sink's answer (the history window drains
// its whole queue) covers them all. The pending mark is cleared before the call, so a request made
// while the sink runs brings another call.
class AlertDataService final : public IKTAlertDataService {
public:
    int AdviseAlertSink(IKTSymbolAlertDataEvent* sink) override
    {
        if (sink == nullptr)
            return 0;
        const HWND home = ThisThreadHome();
        if (home == nullptr || !m_sinks.Add(sink))
            return 0;
        const std::lock_guard lock(m_mutex);
        m_homes.push_back({ sink, home });
        return 1;
    }

    int UnadviseAlertSink(IKTSymbolAlertDataEvent* sink) override
    {
        if (!m_sinks.Remove(sink))
            return 0;
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_homes, [sink](const Home& h) { return h.sink == sink; });
        std::erase_if(m_pending, [sink](const Pending& p) { return p.first == sink; });
        return 1;
    }

    void RequestAlertNotify(int code) override
    {
        std::vector<Home> posts;
        {
            const std::lock_guard lock(m_mutex);
            for (const Home& home : m_homes)
                if (m_pending.insert({ home.sink, code }).second)
                    posts.push_back(home);
        }
        for (const Home& home : posts) {
            if (!::PostMessage(home.window, kSinkNotifyMessage, static_cast<WPARAM>(code),
                               reinterpret_cast<LPARAM>(home.sink))) {
                // The advising thread has ended: nothing will call this sink.
                const std::lock_guard lock(m_mutex);
                m_pending.erase({ home.sink, code });
            }
        }
    }

    void Deliver(const boost::shared_ptr<KTSymbolAlertCenterDataItem>& item)
    {
        m_sinks.ForEach([&item](IKTSymbolAlertDataEvent* sink) { sink->OnAlertCenterItem(item); });
    }

    // On home's thread. A sink unadvised, or advised again elsewhere, since the post is not called.
    void RunNotify(HWND home, const IKTSymbolAlertDataEvent* sink, int code)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_pending.erase({ sink, code });
            const bool here = std::any_of(m_homes.begin(), m_homes.end(),
                                          [&](const Home& h) { return h.sink == sink && h.window == home; });
            if (!here)
                return;
        }
        // Through the registry, so that an unadvise on another thread waits for this call.
        m_sinks.ForEach([sink, code](IKTSymbolAlertDataEvent* target) {
            if (target == sink)
                target->OnAlertSinkNotify(code);
        });
    }

private:
    struct Home {
        const IKTSymbolAlertDataEvent* sink {};
        HWND window {};
    };
    using Pending = std::pair<const IKTSymbolAlertDataEvent*, int>;

    detail::CallRegistry<IKTSymbolAlertDataEvent> m_sinks;
    // Lock order: a registry call, then m_mutex; m_mutex is never held across a call out.
    std::mutex m_mutex;
    // In order of registration.
    std::vector<Home> m_homes;
    std::set<Pending> m_pending;
};

class OptionService final : public IKTAppOptionService {
public:
    int SetAppOption(const char* name, int value) override
    {
        return name != nullptr && detail::SetOption(name, value).empty() ? 1 : 0;
    }

    int GetAppOption(const char* name, int defaultValue) override
    {
        return name != nullptr ? detail::GetOption(name, defaultValue) : defaultValue;
    }
};

class BundledApp final : public IKTApp {
public:
    void* GetAppService(int service) override
    {
        // Callers cast the pointer back to the service's interface, so it must point at that base.
        switch (service) {
        case kAlertDataService:
            return static_cast<void*>(static_cast<IKTAlertDataService*>(&m_alertData));
        case kOptionService:
            return static_cast<void*>(static_cast<IKTAppOptionService*>(&m_options));
        default:
            return nullptr;
        }
    }

    int AddWatchListSymbols(HWND owner, const char* symbols, int) override
    {
        return symbols != nullptr ? detail::AddWatchListSymbols(owner, symbols) : 0;
    }

    AlertDataService& AlertData() { return m_alertData; }

private:
    AlertDataService m_alertData;
    OptionService m_options;
};

BundledApp& TheApp()
{
    static BundledApp app;
    return app;
}

void RunSinkNotify(HWND home, const IKTSymbolAlertDataEvent* sink, int code)
{
    TheApp().AlertData().RunNotify(home, sink, code);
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
