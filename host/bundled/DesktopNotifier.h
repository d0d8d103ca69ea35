// The desktop notification sink: each alert shown through the freedesktop notification service on
// the session D-Bus, with the actions "order" and "history" where the server offers actions.
#pragma once

#include "host/bundled/NotificationReceiver.h"
#include "host/bundled/QueuedSink.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace bundled {

struct NotifySettings {
    std::string appName = "VuRedod";
    std::string icon = "dialog-information"; // a freedesktop icon name, or a file's absolute path
    std::string orderLabel;                   // the actions' captions, in the host's language
    std::string historyLabel;
    std::string busAddress;                   // empty: the session bus
    std::chrono::milliseconds callLimit { std::chrono::seconds(5) };
    std::size_t queue = kDefaultSinkQueue;
};

enum class NotifyAction { Order, History };
// Called on the thread that made the notifier, in its event loop.
using NotifyActionHandler = std::function<void(const AlertRecord&, NotifyAction)>;

// The notification's texts: the symbol's name and code as its title, the condition and the value
// as its body.
std::string NotificationTitle(const AlertRecord& record);
std::string NotificationBody(const AlertRecord& record);

class DesktopNotifier final : public QueuedSink, private detail::NotificationListener {
public:
    // Needs the Qt application; made on the thread whose event loop runs the action handler (the
    // user-interface thread). Without a bus or a notification server the sink logs one line and
    // shows nothing.
    DesktopNotifier(NotifySettings settings, AlertDescriber describe, SinkLog log, NotifyActionHandler onAction);
    ~DesktopNotifier() override;

    // The notifications shown and not yet closed that an action can still come from.
    std::size_t OpenNotifications() const;

private:
    void WorkerStarted() override;
    bool Handle(const AlertRecord& record) override;
    void Invoked(unsigned id, const QString& key) override;
    void Closed(unsigned id) override;

    const NotifySettings m_settings;
    const NotifyActionHandler m_onAction;
    const std::string m_connectionName;
    std::unique_ptr<detail::NotificationReceiver> m_receiver;
    // The worker's alone: whether a server answered, and whether it offers actions and markup.
    bool m_available {};
    bool m_actions {};
    bool m_markup {};
    mutable std::mutex m_mutex;
    std::map<std::uint32_t, AlertRecord> m_shown;
};

} // namespace bundled
