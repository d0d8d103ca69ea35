// Desktop notifications over Qt D-Bus: the worker calls Notify, and a receiver on the
// user-interface thread hears ActionInvoked and NotificationClosed.
#include "host/bundled/DesktopNotifier.h"

#include "host/bundled/NotificationReceiver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>

namespace bundled {
namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");
// Handle sends these two keys with the button labels, and Invoked compares the key that comes back
// with them, so both sides must use the same constants.
const QString kOrderKey = QStringLiteral("order");
const QString kHistoryKey = QStringLiteral("history");

// Notifications kept for their actions; older ones are forgotten (the server has long closed them).
constexpr std::size_t kKeptNotifications = 256;
// The urgency hint's "normal".
constexpr uchar kUrgencyNormal = 1;

QString Q(const std::string& text) { return QString::fromStdString(text); }

// Qt hands back the connection already open under a name, so the constructor, the worker and the
// destructor all reach the same one by calling this again. An empty address means the process-wide
// session bus, and the name is then unused.
QDBusConnection Connect(const std::string& address, const std::string& name)
{
    if (address.empty())
        return QDBusConnection::sessionBus();
    return QDBusConnection::connectToBus(Q(address), Q(name));
}

std::string NextConnectionName()
{
    // Each notifier with a bus address of its own needs a distinct name, the first being
    // vuredod-notify-1. With a shared name, one notifier's destructor would close the other's
    // connection.
    static std::atomic<unsigned> count { 0 };
    return "vuredod-notify-" + std::to_string(++count);
}

} // namespace

std::string NotificationTitle(const AlertRecord& record) { return SymbolTitle(record); }

// Condition "Above 600" with value "612" gives "Above 600  612", with two spaces between; if one
// is empty the other stands alone, and if both are, the body is empty.
std::string NotificationBody(const AlertRecord& record)
{
    if (record.value.empty())
        return record.condition;
    return record.condition.empty() ? record.value : record.condition + "  " + record.value;
}

// The base takes settings.queue before settings is moved into m_settings. The connection name
// reads m_settings, so that member must be declared ahead of it.
DesktopNotifier::DesktopNotifier(NotifySettings settings, AlertDescriber describe, SinkLog log, NotifyActionHandler onAction)
    : QueuedSink("notify", settings.queue, std::move(describe), std::move(log))
    , m_settings(std::move(settings))
    , m_onAction(std::move(onAction))
    , m_connectionName(m_settings.busAddress.empty() ? std::string() : NextConnectionName())
    , m_receiver(std::make_unique<detail::NotificationReceiver>(static_cast<detail::NotificationListener&>(*this)))
{
    QDBusConnection bus = Connect(m_settings.busAddress, m_connectionName);
    if (bus.isConnected()) {
        // Subscribed before the worker starts, so the first notification's signals already have a
        // receiver. The SLOT texts are matched at run time and must agree with the receiver's slot
        // signatures.
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), m_receiver.get(),
                    SLOT(ActionInvoked(uint, QString)));
        bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), m_receiver.get(),
                    SLOT(NotificationClosed(uint, uint)));
    }
    StartWorkers(1);
}

DesktopNotifier::~DesktopNotifier()
{
    // The worker goes first, because Handle still uses the connection and the members. The slots
    // are then detached, and only a private connection is closed, as the session bus is shared
    // with the rest of the process.
    StopWorkers();
    QDBusConnection bus = Connect(m_settings.busAddress, m_connectionName);
    if (bus.isConnected()) {
        bus.disconnect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), m_receiver.get(),
                       SLOT(ActionInvoked(uint, QString)));
        bus.disconnect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), m_receiver.get(),
                       SLOT(NotificationClosed(uint, uint)));
    }
    if (!m_connectionName.empty())
        QDBusConnection::disconnectFromBus(Q(m_connectionName));
}

// Counts only notifications remembered for their actions, so it stays 0 with a server that offers
// none.
std::size_t DesktopNotifier::OpenNotifications() const
{
    const std::lock_guard lock(m_mutex);
    return m_shown.size();
}

void DesktopNotifier::WorkerStarted()
{
    const QDBusConnection bus = Connect(m_settings.busAddress, m_connectionName);
    if (!bus.isConnected()) {
        Log("no D-Bus session bus (" + bus.lastError().message().toStdString() + "); no desktop notifications");
        return;
    }
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(kService, kPath, kInterface,
                                                                       QStringLiteral("GetCapabilities")),
                                        QDBus::Block, static_cast<int>(m_settings.callLimit.count()));
    // The reply must hold an argument before front() may be read; an empty reply counts as no
    // server.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        Log("no notification server on the session bus (" + reply.errorMessage().toStdString()
            + "); no desktop notifications");
        return;
    }
    const QStringList capabilities = reply.arguments().front().toStringList();
    m_available = true;
    m_actions = capabilities.contains(QStringLiteral("actions"));
    m_markup = capabilities.contains(QStringLiteral("body-markup"));
}

bool DesktopNotifier::Handle(const AlertRecord& record)
{
    // Without a server the one line at the start said all there is to say.
    if (!m_available)
        return false;
    QString body = Q(NotificationBody(record));
    // Escaped only for a server that parses markup; another would show the entities literally.
    if (m_markup)
        body = body.toHtmlEscaped();
    QStringList actions;
    // The list alternates key and label, so two buttons take four strings.
    if (m_actions)
        actions << kOrderKey << Q(m_settings.orderLabel) << kHistoryKey << Q(m_settings.historyLabel);
    QVariantMap hints;
    // The hint must travel as a D-Bus byte; a plain int would be sent as a 32-bit integer.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue<uchar>(kUrgencyNormal));
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    // The argument types form the call's D-Bus signature, hence 0u rather than 0. Here 0 replaces
    // no earlier notification, and -1 leaves the expiry to the server.
    call << Q(m_settings.appName) << 0u << Q(m_settings.icon) << Q(NotificationTitle(record)) << body << actions
         << hints << -1;
    const QDBusConnection bus = Connect(m_settings.busAddress, m_connectionName);
    // Waits up to callLimit with m_mutex free, so Invoked and Closed are not held up by a slow
    // server.
    const QDBusMessage reply = bus.call(call, QDBus::Block, static_cast<int>(m_settings.callLimit.count()));
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        Log("the alert of " + record.symbol + " at " + record.time + " was not shown: "
            + reply.errorMessage().toStdString());
        return false;
    }
    if (m_actions) {
        const std::uint32_t id = reply.arguments().front().toUInt();
        const std::lock_guard lock(m_mutex);
        // A reused id overwrites its old record. A 257th entry pushes out one, which brings the
        // map back to 256.
        m_shown[id] = record;
        // Ids grow, so the oldest notification has the smallest id.
        if (m_shown.size() > kKeptNotifications)
            m_shown.erase(m_shown.begin());
    }
    return true;
}

// Signals may concern other programs' notifications, so an unknown id is ignored. The record is
// copied under the lock and the handler called after its release: the worker may erase the entry
// meanwhile, and the handler may call OpenNotifications without deadlock.
void DesktopNotifier::Invoked(unsigned id, const QString& key)
{
    AlertRecord record;
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_shown.find(id);
        if (found == m_shown.end())
            return;
        record = found->second;
    }
    if (!m_onAction)
        return;
    if (key == kOrderKey)
        m_onAction(record, NotifyAction::Order);
    else if (key == kHistoryKey)
        m_onAction(record, NotifyAction::History);
}

// Erasing an id that was not kept, or was already dropped, does nothing.
void DesktopNotifier::Closed(unsigned id)
{
    const std::lock_guard lock(m_mutex);
    m_shown.erase(id);
}

} // namespace bundled
