// The headless host run: the language, the symbols, the session or feed, the data folder, then
// the manager between Init and Fini with a printing sink while the feed player delivers.
#include "apps/vuredod-host/HostRun.h"

#include "apps/vuredod-host/AlertPrinter.h"
#include "apps/vuredod-host/DataFolder.h"
#include "apps/vuredod-host/HostManager.h"
#include "apps/vuredod-host/LineWriter.h"
#include "apps/vuredod-host/Options.h"
#include "host/KTApp.h"
#include "host/bundled/AlertCenter.h"
#include "host/bundled/FeedFile.h"
#include "host/bundled/FeedPlayer.h"
#include "host/bundled/HostSettings.h"
#include "host/bundled/OptionStore.h"
#include "host/bundled/ProxyControl.h"
#include "host/bundled/SimulatedSession.h"
#include "host/bundled/SymbolDirectory.h"

#include <QApplication>
#include <QByteArray>

#include <chrono>
#include <cstdlib>
#include <exception>

namespace detail {
namespace {

constexpr int kUnusable = 2;

int Fail(std::FILE* err, const std::string& message)
{
    std::fprintf(err, "vuredod-host: %s\n", message.c_str());
    return kUnusable;
}

std::vector<bundled::TimedRecord> SessionRecords(const HostOptions& options)
{
    if (!options.feed.empty())
        return bundled::LoadFeedFile(options.feed);
    bundled::SessionOptions session;
    session.seed = options.seed;
    return bundled::BuildSession(bundled::SimulatedSession(bundled::CurrentDirectory(), session).Events());
}

// Qt's notes about the offscreen platform (no window raising, no runtime folder) are no news to
// a headless run; only its errors reach the terminal.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "vuredod-host: Qt: %s\n", message.toLocal8Bit().constData());
}

std::string Summary(std::size_t delivered, std::size_t fired, double seconds)
{
    char text[256];
    const double rate = seconds > 0.0 ? static_cast<double>(delivered) / seconds : 0.0;
    std::snprintf(text, sizeof text, "summary: %zu records delivered, %zu alerts fired, %.0f records per second, %.3f s elapsed",
                  delivered, fired, rate, seconds);
    return text;
}

} // namespace

int RunHost(const std::vector<std::string>& args, std::FILE* out, std::FILE* err)
{
    HostOptions options;
    try {
        options = ParseOptions(args);
    } catch (const OptionError& e) {
        return Fail(err, e.what());
    }
    if (options.help) {
        std::fputs(UsageText().c_str(), out);
        return 0;
    }
    if (!options.headless)
        return Fail(err, "the windowed host is not built yet; run with --headless");

    if (options.traditional)
        bundled::SetTraditionChinese(*options.traditional);
    bundled::ApplyLanguage();

    // Everything that can be refused is checked before the data folder is touched.
    std::vector<bundled::TimedRecord> records;
    std::string folder;
    try {
        if (!options.symbols.empty())
            bundled::InstallDirectory(bundled::SymbolDirectory::LoadFile(options.symbols));
        records = SessionRecords(options);
        folder = options.dataFolder.empty() ? DefaultDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                                            : options.dataFolder;
        PrepareDataFolder(folder);
    } catch (const std::exception& e) {
        return Fail(err, e.what());
    }

    // The main thread is the host's user-interface thread: its event loop delivers the quote
    // notifications to the manager's window and the alert notifications to the history window
    // while the proxy's thread delivers the records. Headless, the windows live on Qt's offscreen
    // platform: nothing is shown, and the history window still keeps and saves the day's alerts.
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    qInstallMessageHandler(QuietQtMessages);
    int argc = 1;
    char name[] = "vuredod-host";
    char* argv[] = { name, nullptr };
    const QApplication application(argc, argv);

    LineWriter alerts(out);
    LineWriter summaryOut(options.tsv ? err : out);
    HostManager manager(alerts);
    if (!manager.CreateEx(0, nullptr, "VuRedod", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr))
        return Fail(err, "the alert manager's window cannot be created");
    const std::string soundFolder = folder + "/";
    if (manager.Init(folder.c_str(), "demo", nullptr, soundFolder.c_str()) == 0) {
        manager.Fini();
        return Fail(err, "the alert list of " + folder + " does not load");
    }
    bundled::AddQuoteNotifyWindow(manager.GetSafeHwnd());
    manager.AddAlertHistDlg(&bundled::App());
    manager.SetAlertHistSys(bundled::AlertHistSysOption());
    bundled::AttachAlertManager(&manager);
    AlertPrinter printer(alerts, options.tsv);
    auto* const service = static_cast<IKTAlertDataService*>(bundled::App().GetAppService(IKTApp::kAlertDataService));
    service->AdviseAlertSink(&printer);

    std::size_t delivered = 0;
    const auto start = std::chrono::steady_clock::now();
    {
        bundled::FeedPlayer player(std::move(records));
        player.SetFinishCallback([] {
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
        });
        // A new session resets every symbol: the manager rebuilds its quote keys as it begins.
        bundled::NotifyAllReset();
        player.Start(options.pace);
        QCoreApplication::exec();
        player.Wait();
        delivered = player.Delivered();
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

    service->UnadviseAlertSink(&printer);
    bundled::DetachAlertManager(&manager);
    bundled::RemoveQuoteNotifyWindow(manager.GetSafeHwnd());
    manager.RemoveAlertHistDlg(&bundled::App());
    manager.Fini();
    manager.DestroyWindow();
    alerts.Flush();
    summaryOut.Write(Summary(delivered, printer.Printed(), elapsed.count()));
    summaryOut.Flush();
    return 0;
}

} // namespace detail
