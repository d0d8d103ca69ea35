// A host run: the language, the symbols, the session or feed and the data folder, then the mode
// the options ask for: headless, windowed or screenshots.
#include "apps/vuredod-host/HostRun.h"

#include "apps/vuredod-host/DataFolder.h"
#include "apps/vuredod-host/DataFolderLock.h"
#include "apps/vuredod-host/HostApplication.h"
#include "apps/vuredod-host/HostSession.h"
#include "apps/vuredod-host/LanguageSetting.h"
#include "apps/vuredod-host/LineWriter.h"
#include "apps/vuredod-host/MainWindow.h"
#include "apps/vuredod-host/Options.h"
#include "apps/vuredod-host/Screenshot.h"
#include "host/bundled/FeedFileSource.h"
#include "host/bundled/SimulatedSession.h"
#include "host/bundled/SymbolDirectory.h"
#include "manager/CVuRedodMgr.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <memory>

namespace detail {
namespace {

constexpr int kUnsaved = 1;
constexpr int kUnusable = 2;

int Fail(std::FILE* err, const std::string& message)
{
    std::fprintf(err, "vuredod-host: %s\n", message.c_str());
    return kUnusable;
}

// A feed file is read through once here, every line parsed and built and none kept, so that a bad
// line is refused before anything plays; the player reads it again as it plays.
std::unique_ptr<bundled::RecordSource> SessionRecords(const HostOptions& options)
{
    if (!options.feed.empty()) {
        auto feed = std::make_unique<bundled::FeedFileSource>(options.feed);
        bundled::CheckRecords(*feed);
        return feed;
    }
    bundled::SessionOptions session;
    session.seed = options.seed;
    return std::make_unique<bundled::VectorRecordSource>(
        bundled::BuildSession(bundled::SimulatedSession(bundled::CurrentDirectory(), session).Events()));
}

std::string Summary(std::size_t delivered, std::size_t fired, double seconds)
{
    char text[256];
    const double rate = seconds > 0.0 ? static_cast<double>(delivered) / seconds : 0.0;
    std::snprintf(text, sizeof text, "summary: %zu records delivered, %zu alerts fired, %.0f records per second, %.3f s elapsed",
                  delivered, fired, rate, seconds);
    return text;
}

struct RunInput {
    std::unique_ptr<bundled::RecordSource> records;
    std::string folder;
    // Held until the run has ended and the history window has saved the day's alerts.
    DataFolderLock lock;
};

// Plays one session through play, which runs the event loop, then prints the summary of every
// record the session delivered and the time play took.
template <class Play>
int PlayWithSummary(const HostOptions& options, RunInput input, std::FILE* out, std::FILE* err, Play play)
{
    LineWriter alerts(out);
    LineWriter summaryOut(options.tsv ? err : out);
    std::size_t delivered = 0;
    std::size_t fired = 0;
    std::string playError;
    std::chrono::duration<double> played {};
    try {
        HostSession session(input.folder, std::move(input.records), alerts,
                            options.tsv ? AlertOutput::Tsv : AlertOutput::Lines, true);
        if (!session.Notice().empty())
            std::fprintf(err, "vuredod-host: %s\n", session.Notice().c_str());
        // The summary's time is the playing's alone: starting the manager (the alert list's load,
        // the history window) comes before it and the saves at its end come after.
        const auto start = std::chrono::steady_clock::now();
        play(session);
        played = std::chrono::steady_clock::now() - start;
        delivered = session.Delivered();
        fired = session.Fired();
        playError = session.Player().Error();
    } catch (const SessionError& e) {
        return Fail(err, e.what());
    }
    alerts.Flush();
    summaryOut.Write(Summary(delivered, fired, played.count()));
    summaryOut.Flush();
    // The session has ended and the manager has saved what it could: an alert that is not in its
    // file is lost when the host exits, which the user must hear of.
    if (const std::string unsaved = UnsavedFileError(); !unsaved.empty()) {
        std::fprintf(err, "vuredod-host: %s\n", unsaved.c_str());
        return kUnsaved;
    }
    // A feed that changed after it was checked ends its session where it went bad.
    if (!playError.empty())
        return Fail(err, playError);
    return 0;
}

// The main thread is the host's user-interface thread: its event loop delivers the quote
// notifications to the manager's window and the alert notifications to the history window while
// the proxy's thread delivers the records. Headless, the windows live on Qt's offscreen platform:
// nothing is shown, and the history window still keeps and saves the day's alerts.
int RunHeadless(const HostOptions& options, RunInput input, std::FILE* out, std::FILE* err)
{
    const HostApplication application(true);
    return PlayWithSummary(options, std::move(input), out, err, [&options](HostSession& session) {
        session.Player().SetFinishCallback([] {
            // exit, not quit: a quit asks the windows to close first, and the history window
            // answers a close by hiding.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
        });
        session.Start(SessionPace(options));
        QCoreApplication::exec();
        session.Player().Wait();
    });
}

// The main window until it is closed (or, asked to, until the session has played); the session
// starts at once. The summary counts every session played.
int RunWindowed(const HostOptions& options, RunInput input, std::FILE* out, std::FILE* err)
{
    const HostApplication application(false);
    return PlayWithSummary(options, std::move(input), out, err, [&options](HostSession& session) {
        MainWindow window(session, SessionPace(options), options.quitAfterSession);
        // The library's idle work runs whenever the event loop has nothing else to do.
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &window,
                         [] { CVuRedodMgr::AlertIdleProc(); });
        window.show();
        window.StartSession();
        QCoreApplication::exec();
        session.Player().Stop();
    });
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
    const bool screenshot = !options.screenshotFolder.empty();
    if (screenshot && !options.traditional)
        return RunScreenshotLanguages(args, out, err);
    if (!options.headless && !screenshot && !HasDisplay())
        return Fail(err, "no display to open the windows on (set DISPLAY, or run with --headless or --screenshot DIR)");

    ApplyStartLanguage(options.traditional);

    // Everything that can be refused is checked before the data folder is touched.
    RunInput input;
    try {
        if (!options.symbols.empty())
            bundled::InstallDirectory(bundled::SymbolDirectory::LoadFile(options.symbols));
        input.records = SessionRecords(options);
        if (screenshot)
            return RunScreenshot(options, std::move(input.records), out, err);
        input.folder = options.dataFolder.empty() ? DefaultDataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"))
                                                  : options.dataFolder;
        // The lock comes before the folder's first file is read or written: a second host on the
        // folder would save its alerts over this one's.
        CreateDataFolder(input.folder);
        input.lock = DataFolderLock(input.folder);
        PrepareDataFolder(input.folder);
    } catch (const std::exception& e) {
        return Fail(err, e.what());
    }
    return options.headless ? RunHeadless(options, std::move(input), out, err)
                            : RunWindowed(options, std::move(input), out, err);
}

} // namespace detail
