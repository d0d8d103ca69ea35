// A host run: the language, the symbols, the session or feed and the data folder, then the mode
// the options ask for: headless, windowed or screenshots.
#include "apps/vuredod-host/HostRun.h"

#include "apps/vuredod-host/DataFolder.h"
#include "apps/vuredod-host/DataFolderLock.h"
#include "apps/vuredod-host/HostApplication.h"
#include "apps/vuredod-host/HostCommands.h"
#include "apps/vuredod-host/HostSession.h"
#include "apps/vuredod-host/LanguageSetting.h"
#include "apps/vuredod-host/LineWriter.h"
#include "apps/vuredod-host/MainWindow.h"
#include "apps/vuredod-host/Options.h"
#include "apps/vuredod-host/Screenshot.h"
#include "apps/vuredod-host/SinkOptions.h"
#include "host/bundled/FeedFileSource.h"
#include "host/bundled/FeedStreamSource.h"
#include "host/bundled/OptionStore.h"
#include "host/bundled/PrefetchSource.h"
#include "host/bundled/RecordingSource.h"
#include "host/bundled/SimulatedSession.h"
#include "host/bundled/SymbolDirectory.h"
#include "manager/CVuRedodMgr.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>

namespace detail {
namespace {

constexpr int kUnsaved = 1;
constexpr int kUnusable = 2;

int Fail(std::FILE* err, const std::string& message)
{
    std::fprintf(err, "vuredod-host: %s\n", message.c_str());
    return kUnusable;
}

struct RunInput {
    std::unique_ptr<bundled::RecordSource> records;
    // What the feed left out, for the summary; null for the simulated session.
    std::shared_ptr<const bundled::FeedCounts> counts;
    bool live = false;
    std::string folder;
    // Held until the run has ended and the history window has saved the day's alerts.
    DataFolderLock lock;
    SinkPlan sinks;
};

// A stream plays as it arrives, its bad lines reported on err as they come and skipped. A feed
// file is read through once here, every line read and built and none kept, so that a bad line is
// refused before anything plays; the player reads it again as it plays, from a source of its own
// so that the summary counts what the play left out, read ahead on a thread of its own while the
// manager takes the records.
void OpenFeed(const HostOptions& options, std::FILE* err, RunInput& input)
{
    if (bundled::IsFeedStream(options.feed)) {
        auto stream = bundled::FeedStreamSource::Open(options.feed, options.feedFormat, [err](const std::string& message) {
            std::fprintf(err, "vuredod-host: %s; the line is skipped\n", message.c_str());
        });
        input.counts = stream->Counts();
        input.live = true;
        input.records = std::move(stream);
        return;
    }
    bundled::FeedFileSource check(options.feed, options.feedFormat);
    bundled::CheckRecords(check);
    auto feed = std::make_unique<bundled::FeedFileSource>(options.feed, options.feedFormat);
    input.counts = feed->Counts();
    input.records = std::make_unique<bundled::PrefetchSource>(std::move(feed));
}

void OpenSession(const HostOptions& options, std::FILE* err, RunInput& input)
{
    if (!options.feed.empty()) {
        OpenFeed(options, err, input);
    } else {
        bundled::SessionOptions session;
        session.seed = options.seed;
        input.records = std::make_unique<bundled::VectorRecordSource>(
            bundled::BuildSession(bundled::SimulatedSession(bundled::CurrentDirectory(), session).Events()));
    }
    if (options.record.empty())
        return;
    // The recording is emptied as it opens: it must not be the feed being played.
    std::error_code error;
    if (!options.feed.empty() && std::filesystem::equivalent(options.record, options.feed, error))
        throw std::runtime_error("--record " + options.record + " is the feed itself");
    input.records = std::make_unique<bundled::RecordingSource>(std::move(input.records), options.record);
}

std::string Summary(std::size_t delivered, std::size_t fired, double seconds, const RunInput& input)
{
    char text[256];
    const double rate = seconds > 0.0 ? static_cast<double>(delivered) / seconds : 0.0;
    std::snprintf(text, sizeof text, "summary: %zu records delivered, %zu alerts fired, %.0f records per second, %.3f s elapsed",
                  delivered, fired, rate, seconds);
    std::string summary = text;
    if (input.counts != nullptr) {
        if (input.live)
            summary += ", " + std::to_string(input.counts->skippedLines.load()) + " lines skipped";
        if (const std::size_t unknown = input.counts->unknownSecurities.load(); unknown > 0)
            summary += ", " + std::to_string(unknown) + " records of unknown securities skipped";
    }
    return summary;
}

// Plays one session through play, which runs the event loop, then prints the summary of every
// record the session delivered and the time play took.
template <class Play>
int PlayWithSummary(const HostOptions& options, RunInput input, std::FILE* out, std::FILE* err, Play play)
{
    LineWriter alerts(out, input.live);
    // Lines for scripts keep standard output to themselves.
    LineWriter summaryOut(options.tsv || input.sinks.json ? err : out);
    LineWriter sinkLog(err);
    std::vector<std::string> sinkSummary;
    std::size_t delivered = 0;
    std::size_t fired = 0;
    std::string playError;
    std::chrono::duration<double> played {};
    try {
        HostSession session(input.folder, std::move(input.records), alerts,
                            options.tsv ? AlertOutput::Tsv : input.sinks.json ? AlertOutput::Json : AlertOutput::Lines, true);
        if (!session.Notice().empty())
            std::fprintf(err, "vuredod-host: %s\n", session.Notice().c_str());
        session.StartSinks(input.sinks, sinkLog);
        // The summary's time is the playing's alone: starting the manager (the alert list's load,
        // the history window) comes before it, and the sinks' emptying of their queues and the
        // saves at its end come after.
        const auto start = std::chrono::steady_clock::now();
        play(session);
        played = std::chrono::steady_clock::now() - start;
        sinkSummary = session.FinishSinks();
        delivered = session.Delivered();
        fired = session.Fired();
        playError = session.Player().Error();
    } catch (const SessionError& e) {
        return Fail(err, e.what());
    }
    alerts.Flush();
    summaryOut.Write(Summary(delivered, fired, played.count(), input));
    for (const std::string& line : sinkSummary)
        summaryOut.Write("summary: " + line);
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
    if (IsHostCommand(args))
        return RunHostCommand(args, out, err);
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
        OpenSession(options, err, input);
        if (screenshot)
            return RunScreenshot(options, std::move(input.records), out, err);
        std::vector<std::string> problems;
        const SinkOptions fromFile = SinkOptionsFromFile(bundled::TextOptions(), bundled::OptionsFile().string(), problems);
        for (const std::string& problem : problems)
            std::fprintf(err, "vuredod-host: %s\n", problem.c_str());
        input.sinks = PlanSinks(options.sinks, fromFile, options.tsv);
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
