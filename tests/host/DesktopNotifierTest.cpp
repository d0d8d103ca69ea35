// Desktop notifications against a notification server of the test's own, on a private message bus
// the test starts (dbus-daemon): the calls the server receives, the actions it sends back, a
// server without actions, and no server at all.
#include "host/bundled/DesktopNotifier.h"

#include "platform/ui/QtTestApp.h"
#include "support/SinkLines.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <vector>

// Runs the notifier against a message bus and a notification service that live only as long as a
// test needs them. BusDaemon starts the bus and learns its address, NotificationServer takes the
// service's name there, and Make points the notifier at the same address. Offered alerts go out as
// Notify calls, while replies and signals return through the event loop, so the tests pump until a
// counter or list changes. Bus, server and notifier are declared in that order, so the notifier
// goes first and the bus last.
extern char** environ;

namespace {

using namespace std::chrono_literals;

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
// The text equals the service name but has another role: the service name finds the process, and
// the interface qualifies the signals it sends.
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

// A message bus of the test's own, ended with the test.
class BusDaemon {
public:
    // Starts the daemon with its standard output on a pipe and waits for the first line, which is
    // the address. The bus accepts connections at that address once the constructor returns.
    BusDaemon()
    {
        int ends[2];
        // Both ends close by themselves when the child starts its program. The duplicate made as
        // its standard output does not inherit that flag and stays open.
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        // Its notes (it may not raise its file limit here) are not the test's.
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char program[] = "dbus-daemon";
        char session[] = "--session";
        char print[] = "--print-address";
        // Without forking, m_pid is the daemon itself, so the destructor's signal and wait reach
        // the right process.
        char nofork[] = "--nofork";
        char* argv[] = { program, session, print, nofork, nullptr };
        EXPECT_EQ(posix_spawnp(&m_pid, program, &actions, nullptr, argv, environ), 0) << "dbus-daemon is not installed";
        // The parent's write end is closed next. While it stayed open, a daemon that died before
        // printing would leave the read below waiting forever.
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        // Reading stops at the newline because the daemon keeps its output open, so waiting for
        // the end would block. If the start fails, the pipe has no writer, the first read returns
        // 0 and the address stays empty.
        std::string line;
        char c = 0;
        while (::read(ends[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(ends[0]);
        m_address = line;
    }
    ~BusDaemon()
    {
        // The check matters, since a pid of -1 would send the signal to every process the user may
        // signal. The wait then reaps the child.
        if (m_pid > 0) {
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    BusDaemon(const BusDaemon&) = delete;
    BusDaemon& operator=(const BusDaemon&) = delete;
    const std::string& Address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_address;
};

// The notification service: keeps the Notify calls it gets and answers with growing ids.
class NotificationServer final : public QDBusVirtualObject {
public:
    // The connection has a name of its own, which keeps it apart from other connections in this
    // process.
    NotificationServer(const std::string& address, QStringList capabilities)
        : m_bus(QDBusConnection::connectToBus(QString::fromStdString(address), QStringLiteral("test-server")))
        , m_capabilities(std::move(capabilities))
    {
        EXPECT_TRUE(m_bus.isConnected());
        // The object is registered before the service name, so a client that finds the name also
        // finds something that answers.
        EXPECT_TRUE(m_bus.registerVirtualObject(kPath, this));
        EXPECT_TRUE(m_bus.registerService(kService));
    }
    ~NotificationServer() override
    {
        m_bus.unregisterService(kService);
        m_bus.unregisterObject(kPath);
        // Frees the connection name, so that the next server in the same process connects to its
        // own bus instead of getting this old connection back.
        QDBusConnection::disconnectFromBus(QStringLiteral("test-server"));
    }

    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == QLatin1String("GetCapabilities")) {
            connection.send(message.createReply(QVariant(m_capabilities)));
            return true;
        }
        if (message.member() == QLatin1String("Notify")) {
            uint id = 0;
            {
                const std::lock_guard lock(m_mutex);
                m_calls.push_back(message.arguments());
                // The call is already stored when it is counted, so the first id is 1 + 40 = 41
                // and the second 42.
                id = static_cast<uint>(m_calls.size()) + 40;
            }
            connection.send(message.createReply(QVariant(id)));
            return true;
        }
        // False tells Qt that the message was not handled.
        return false;
    }

    std::vector<QVariantList> Calls()
    {
        const std::lock_guard lock(m_mutex);
        return m_calls;
    }
    // The signal names no receiver, so it goes to whichever clients listen for it on this bus.
    void Send(const QString& name, const QVariantList& arguments)
    {
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, name);
        signal.setArguments(arguments);
        m_bus.send(signal);
    }

private:
    QDBusConnection m_bus;
    QStringList m_capabilities;
    std::mutex m_mutex;
    std::vector<QVariantList> m_calls;
};

bundled::AlertRecord Sample(const std::string& symbol)
{
    bundled::AlertRecord record;
    record.time = "09:05:07";
    record.symbol = symbol;
    record.code = "2330";
    record.name = "台積電";
    record.condition = "成交大於1048";
    record.value = "1050.00";
    record.number = 1050.0;
    return record;
}

using Lines = testing_support::SinkLines;

struct Action {
    std::string symbol;
    bundled::NotifyAction action;
};

class DesktopNotifier : public ::testing::Test {
protected:
    void SetUp() override { testing_support::EnsureQtApp(); }

    // Builds a notifier with its log and action handler tied to the fixture. The handler keeps
    // just the symbol and the action, enough to tell which alert an action was matched to.
    std::unique_ptr<bundled::DesktopNotifier> Make(const std::string& address, const char* order = "下單",
                                                   const char* history = "警示記錄")
    {
        bundled::NotifySettings settings;
        settings.appName = "VuRedod 示範主機";
        settings.orderLabel = order;
        settings.historyLabel = history;
        settings.busAddress = address;
        // Each alert offered carries the next symbol of the list.
        auto describe = [this](const KTSymbolAlertCenterDataItem&) { return Sample(m_symbols.at(m_next++)); };
        return std::make_unique<bundled::DesktopNotifier>(settings, describe, m_log->Log(),
                                                          [this](const bundled::AlertRecord& record, bundled::NotifyAction action) {
                                                              m_actions.push_back({ record.symbol, action });
                                                          });
    }
    void Offer(bundled::QueuedSink& sink) { sink.OnAlertCenterItem(boost::make_shared<KTSymbolAlertCenterDataItem>()); }

    // A pointer, so that a test can put in a fresh log for each case. Replace it before Make,
    // which takes its logging function from the current one.
    std::unique_ptr<Lines> m_log = std::make_unique<Lines>();
    std::vector<std::string> m_symbols { "2330.TW", "2317.TW", "0050.TW" };
    // Index of the next symbol. The lookup throws past the third, so tests that loop over cases
    // set it back to 0.
    std::size_t m_next = 0;
    std::vector<Action> m_actions;
};

TEST_F(DesktopNotifier, EachAlertIsShownWithItsTextsUrgencyAndActionsInEitherLanguage)
{
    // Columns: the actions' captions as the host gives them in each language.
    const struct {
        const char* order;
        const char* history;
    } cases[] = { { "下單", "警示記錄" }, { "下单", "警示记录" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        m_next = 0;
        const BusDaemon bus;
        ASSERT_FALSE(bus.Address().empty());
        NotificationServer server(bus.Address(), { QStringLiteral("actions"), QStringLiteral("body") });
        const auto notifier = Make(bus.Address(), c.order, c.history);
        Offer(*notifier);
        ASSERT_TRUE(testing_support::PumpUntil([&] { return notifier->Counts().done == 1; }));
        const std::vector<QVariantList> calls = server.Calls();
        ASSERT_EQ(calls.size(), 1u);
        const QVariantList& a = calls.front();
        // Checked with an assertion, because the lines below index up to a[7].
        ASSERT_EQ(a.size(), 8);
        EXPECT_EQ(a[0].toString().toStdString(), "VuRedod 示範主機");
        // Zero asks for a new notification rather than replacing an earlier one.
        EXPECT_EQ(a[1].toUInt(), 0u);
        EXPECT_EQ(a[2].toString().toStdString(), "dialog-information");
        // The title joins the name and the code, 2330, not the symbol 2330.TW. The body below
        // joins condition and value with two spaces.
        EXPECT_EQ(a[3].toString().toStdString(), "台積電 2330");
        EXPECT_EQ(a[4].toString().toStdString(), "成交大於1048  1050.00");
        // Keys and captions alternate in one flat list. The captions change with the language
        // while the keys stay the same, so the handler can depend on the keys.
        EXPECT_EQ(a[5].toStringList(), (QStringList { "order", QString::fromUtf8(c.order), "history", QString::fromUtf8(c.history) }));
        // The map arrives still packed as a D-Bus argument and has to be unpacked before its keys
        // can be read.
        const QVariantMap hints = qdbus_cast<QVariantMap>(a[6]);
        ASSERT_TRUE(hints.contains("urgency"));
        // The type is checked as well as the value: the urgency hint must travel as a byte, and an
        // int holding 1 would not be the same on the bus.
        EXPECT_EQ(hints["urgency"].metaType().id(), QMetaType::UChar);
        EXPECT_EQ(hints["urgency"].toInt(), 1);
        // -1 leaves the time on screen to the server.
        EXPECT_EQ(a[7].toInt(), -1);
        EXPECT_TRUE(m_log->Get().empty());
    }
}

TEST_F(DesktopNotifier, TheServersActionsReachTheHandlerForTheirOwnAlert)
{
    const BusDaemon bus;
    NotificationServer server(bus.Address(), { QStringLiteral("actions") });
    const auto notifier = Make(bus.Address());
    Offer(*notifier);
    Offer(*notifier);
    ASSERT_TRUE(testing_support::PumpUntil([&] { return notifier->Counts().done == 2; }));
    // The server numbered them 41 and 42.
    server.Send("ActionInvoked", { 42u, QStringLiteral("order") });
    // The actions come in the reverse order of the alerts, so a match by arrival instead of by id
    // would swap the two symbols below.
    server.Send("ActionInvoked", { 41u, QStringLiteral("history") });
    // Neither an id the notifier did not show nor a key it did not offer does anything.
    server.Send("ActionInvoked", { 7u, QStringLiteral("order") });
    server.Send("ActionInvoked", { 41u, QStringLiteral("default") });
    ASSERT_TRUE(testing_support::PumpUntil([&] { return m_actions.size() >= 2; }));
    // A closed notification's action is no longer its alert's.
    server.Send("NotificationClosed", { 41u, 2u });
    // Two notifications were open, so closing 41 leaves one. Waiting for this proves that the
    // close was handled before the late action is sent.
    ASSERT_TRUE(testing_support::PumpUntil([&] { return notifier->OpenNotifications() == 1; }));
    server.Send("ActionInvoked", { 41u, QStringLiteral("order") });
    // An ignored signal changes nothing that could be waited for, so the test pumps for a fixed
    // time and then checks that the count is still two.
    testing_support::PumpUntil([] { return false; }, 200ms);
    ASSERT_EQ(m_actions.size(), 2u);
    EXPECT_EQ(m_actions[0].symbol, "2317.TW");
    EXPECT_EQ(m_actions[0].action, bundled::NotifyAction::Order);
    EXPECT_EQ(m_actions[1].symbol, "2330.TW");
    EXPECT_EQ(m_actions[1].action, bundled::NotifyAction::History);
}

TEST_F(DesktopNotifier, AServerWithoutActionsIsOfferedNone)
{
    const BusDaemon bus;
    NotificationServer server(bus.Address(), { QStringLiteral("body") });
    const auto notifier = Make(bus.Address());
    Offer(*notifier);
    ASSERT_TRUE(testing_support::PumpUntil([&] { return notifier->Counts().done == 1; }));
    ASSERT_EQ(server.Calls().size(), 1u);
    // Argument 5 is the list of actions. The Notify call is still made, just with that list empty.
    EXPECT_TRUE(server.Calls().front()[5].toStringList().isEmpty());
}

TEST_F(DesktopNotifier, WithoutAServerOneLineIsLoggedAndNothingElse)
{
    // Columns: the bus address (a running bus nobody serves notifications on, or none at all),
    // and the start of the one log line.
    const BusDaemon bus;
    const struct {
        std::string address;
        const char* logged;
    } cases[] = {
        { bus.Address(), "notify: no notification server on the session bus (" },
        { "unix:path=/nonexistent/vuredod-bus", "notify: no D-Bus session bus (" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        m_next = 0;
        // A new log for each case, so that the single line expected below belongs to this case's
        // three alerts.
        m_log = std::make_unique<Lines>();
        const auto notifier = Make(c.address);
        for (int i = 0; i < 3; ++i)
            Offer(*notifier);
        // Each of the three alerts counts as failed, although the reason is logged once.
        ASSERT_TRUE(testing_support::PumpUntil([&] { return notifier->Counts().failed == 3; }));
        const std::vector<std::string> lines = m_log->Get();
        ASSERT_EQ(lines.size(), 1u);
        // A search from the end limited to position 0 succeeds only if the line starts with the
        // text. The details in the parentheses are left open.
        EXPECT_EQ(lines.front().rfind(c.logged, 0), 0u) << lines.front();
    }
}

} // namespace
