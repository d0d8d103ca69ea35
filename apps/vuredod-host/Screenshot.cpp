// Rendering the host's windows to PNG files, one language per process.
#include "apps/vuredod-host/Screenshot.h"

#include "apps/vuredod-host/ChartAlerts.h"
#include "apps/vuredod-host/DataFolder.h"
#include "apps/vuredod-host/HostApplication.h"
#include "apps/vuredod-host/HostSession.h"
#include "apps/vuredod-host/LineWriter.h"
#include "apps/vuredod-host/MainWindow.h"
#include "apps/vuredod-host/MenuScreenshot.h"
#include "apps/vuredod-host/Options.h"
#include "apps/vuredod-host/WatchPanel.h"
#include "dialogs/AlertHistDlg.h"
#include "host/bundled/WatchList.h"
#include "host/lmCommon.h"
#include "platform/ui/MessageBox.h"
#include "platform/ui/WidgetBridge.h"
#include "resources/DialogTemplates.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

// Plays a short session in a temporary data folder and saves the resulting windows as PNG files.
// RunScreenshot does this for one language: it waits for the session to end, fills the watch list
// through the history window, then renders the history and main windows, the modal settings dialog
// and the history menu in turn. The order matters, because the later shots use the watch list and
// history window left by the earlier steps. RunScreenshotLanguages starts the same executable once
// per language, one after the other, and stops at the first failure.
extern char** environ;

namespace detail {
namespace {

namespace fs = std::filesystem;

constexpr int kUnusable = 2;
// Big enough for a dozen rows of the grid, and for the main window's quote table beside its chart.
constexpr int kHistoryWidth = 760;
constexpr int kHistoryHeight = 520;
constexpr int kMainWidth = 980;
constexpr int kMainHeight = 560;

// Returns the exit status as well as printing, so a caller can report and leave in one statement.
int Fail(std::FILE* err, const std::string& message)
{
    std::fprintf(err, "vuredod-host: %s\n", message.c_str());
    return kUnusable;
}

// A fresh folder under the temporary directory, removed with everything in it.
class ScratchFolder {
public:
    ScratchFolder()
    {
        // mkdtemp replaces the six X characters in place, so it needs a writable string that ends
        // in them.
        std::string pattern = (fs::temp_directory_path() / "vuredod-screenshot-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            throw DataFolderError("cannot make a temporary data folder in " + fs::temp_directory_path().string());
        // Set only once the folder exists. If the constructor throws, the destructor does not run
        // and nothing is removed.
        m_path = pattern;
    }
    ~ScratchFolder()
    {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    // A copy would remove the same folder a second time, while the other object may still be using
    // it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// A message box (the watch list's "nothing to add") would wait for a person: OK answers each.
class AnsweredMessageBoxes {
public:
    // Setting a handler hands back the one it replaces, which is kept here so the destructor can
    // put it back.
    AnsweredMessageBoxes() : m_previous(SetMessageBoxHandler([](const MessageBoxRequest&) { return IDOK; })) {}
    ~AnsweredMessageBoxes() { SetMessageBoxHandler(std::move(m_previous)); }
    AnsweredMessageBoxes(const AnsweredMessageBoxes&) = delete;
    AnsweredMessageBoxes& operator=(const AnsweredMessageBoxes&) = delete;

private:
    MessageBoxHandler m_previous;
};

// Lets every event posted so far, and those their handlers post, be handled.
void Settle()
{
    // A fixed number of rounds, so handlers that keep posting new events cannot hold this up for
    // good.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Runs a local event loop, so the session's events go on being handled, and looks at the window's
// state every 10 ms. It has no time limit: it returns only once the state is Finished or Stopped.
void WaitForSessionEnd(const MainWindow& window)
{
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        // A session whose feed went bad stops by itself.
        if (window.SessionState() == MainWindow::State::Finished || window.SessionState() == MainWindow::State::Stopped)
            loop.quit();
    });
    poll.start(10);
    loop.exec();
    Settle();
}

// Gives null both when the manager has no history dialog and when the dialog has no window behind
// it, so callers need just one check.
CWnd* HistoryWindow(HostManager& manager)
{
    CAlertHistDlg* const dlg = manager.AlertHistDlg();
    return dlg != nullptr && dlg->GetSafeHwnd() != nullptr ? static_cast<CWnd*>(dlg) : nullptr;
}

// One window to render: its file's name and how to get its widget ready (null when it has none).
struct Shot {
    const char* name;
    // Called when its turn to be rendered comes, not when the table is built, so it sees what the
    // earlier shots left behind.
    std::function<QWidget*()> prepare;
};

} // namespace

std::string ScreenshotPath(const std::string& folder, const std::string& name, bool traditional)
{
    return (fs::path(folder) / (name + (traditional ? "-zh-TW.png" : "-zh-CN.png"))).string();
}

int RunScreenshot(const HostOptions& options, std::unique_ptr<bundled::RecordSource> records, std::FILE* out, std::FILE* err)
{
    std::error_code error;
    // An existing folder is no error here; the is_directory test below also catches a path that is
    // there but is something else.
    fs::create_directories(options.screenshotFolder, error);
    if (error || !fs::is_directory(options.screenshotFolder, error))
        return Fail(err, "cannot create the screenshot folder " + options.screenshotFolder);

    try {
        // Declared first so that it is destroyed last: the session and windows that use the folder
        // are gone before it is removed, on early returns and exceptions too.
        const ScratchFolder folder;
        PrepareDataFolder(folder.Path());
        const HostApplication application(true);
        LineWriter lines(out);
        HostSession session(folder.Path(), std::move(records), lines, AlertOutput::None, false);
        MainWindow window(session, 0.0, false);
        const AnsweredMessageBoxes answered;

        window.StartSession();
        WaitForSessionEnd(window);
        // The wait also ends for a session that stopped by itself, so the player's error is what
        // tells a bad feed from a finished one.
        if (const std::string error = session.Player().Error(); !error.empty())
            return Fail(err, error);
        // The triggered symbols go to the watch list, as the history window's button sends them.
        if (CWnd* const history = HistoryWindow(session.Manager()))
            history->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_HIST_ADD_WATCH, BN_CLICKED), 0);
        // Lets whatever the button posted be handled before the watch list is read for the main
        // window's chart.
        Settle();

        const bool traditional = IsTraditionChinese() != FALSE;
        // Every window the run renders; a window the library adds joins this table.
        const Shot shots[] = {
            { "alert-history",
              [&]() -> QWidget* {
                  CVuRedodMgr::AlertHistory(folder.Path().c_str(), &session.Manager(), nullptr, 0);
                  // Looked up after AlertHistory has run, since that call is what brings the
                  // window up.
                  CWnd* const history = HistoryWindow(session.Manager());
                  if (history == nullptr)
                      return nullptr;
                  history->MoveWindow(0, 0, kHistoryWidth, kHistoryHeight);
                  return WidgetOf(history->GetSafeHwnd());
              } },
            { "main-window",
              [&]() -> QWidget* {
                  window.resize(kMainWidth, kMainHeight);
                  window.show();
                  // The chart shows the first watched symbol that has price lines to draw.
                  for (const std::string& symbolID : bundled::WatchList()) {
                      // Symbols without thresholds are passed over; if none has any, the selection
                      // stays as it was.
                      if (!ReadChartAlerts(symbolID, traditional).thresholds.empty()) {
                          window.Watch().Select(symbolID);
                          break;
                      }
                  }
                  return &window;
              } },
        };
        for (const Shot& shot : shots) {
            QWidget* const widget = shot.prepare();
            // Gives the prepared window time to lay itself out before it is grabbed.
            Settle();
            const std::string path = ScreenshotPath(options.screenshotFolder, shot.name, traditional);
            if (widget == nullptr)
                return Fail(err, std::string("the window for ") + path + " cannot be made");
            if (!widget->grab().save(QString::fromStdString(path), "PNG"))
                return Fail(err, "cannot write " + path);
            lines.Write("screenshot: " + path);
        }
        // The settings dialog is modal: it is rendered from inside its own loop, then cancelled.
        const std::string settingsPath = ScreenshotPath(options.screenshotFolder, "alert-settings", traditional);
        // Stays false when no modal widget was up or the save failed, and both end in the same
        // error below.
        bool settingsSaved = false;
        // Queued before SetupAlert because that call blocks while the dialog is open; the zero
        // timer then fires within the dialog's own loop. Closing the dialog is what lets
        // SetupAlert return.
        QTimer::singleShot(0, [&] {
            Settle();
            if (QWidget* const modal = QApplication::activeModalWidget()) {
                settingsSaved = modal->grab().save(QString::fromStdString(settingsPath), "PNG");
                modal->close();
            }
        });
        CVuRedodMgr::SetupAlert(folder.Path().c_str(), &session.Manager(), CString(), nullptr, false);
        if (!settingsSaved)
            return Fail(err, "cannot write " + settingsPath);
        lines.Write("screenshot: " + settingsPath);
        const std::string menuPath = ScreenshotPath(options.screenshotFolder, "alert-history-menu", traditional);
        CWnd* const history = HistoryWindow(session.Manager());
        if (history == nullptr || !SaveHistoryMenuShot(*history, menuPath))
            return Fail(err, "cannot write " + menuPath);
        lines.Write("screenshot: " + menuPath);
        lines.Flush();
    } catch (const std::exception& e) {
        return Fail(err, e.what());
    }
    return 0;
}

int RunScreenshotLanguages(const std::vector<std::string>& args, std::FILE* out, std::FILE* err)
{
    for (const char* const language : { "zh_TW", "zh_CN" }) {
        // A new copy for each language, so the second run does not also get the first one's
        // --lang.
        std::vector<std::string> childArgs = args;
        childArgs.insert(childArgs.end(), { "--lang", language });
        // argv holds pointers into the strings of childArgs, so that vector must not change
        // between here and the spawn.
        std::vector<char*> argv { const_cast<char*>("vuredod-host") };
        for (std::string& arg : childArgs)
            argv.push_back(arg.data());
        argv.push_back(nullptr);

        // Writes out what is still buffered here, so it comes before the child's output when both
        // share a file.
        std::fflush(out);
        std::fflush(err);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fileno(out), STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fileno(err), STDERR_FILENO);
        pid_t child = 0;
        // /proc/self/exe names the running program itself, whatever path or name it was started
        // by.
        const int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // posix_spawn returns the error number instead of setting errno, so the message is made
        // from the return value.
        if (spawned != 0)
            return Fail(err, std::string("cannot run the screenshot of ") + language + ": "
                                 + std::generic_category().message(spawned));
        int status = 0;
        // A signal can interrupt the wait while the child is still running; only that case is
        // tried again.
        while (waitpid(child, &status, 0) < 0) {
            if (errno != EINTR)
                return Fail(err, std::string("lost the screenshot run of ") + language);
        }
        if (!WIFEXITED(status))
            return Fail(err, std::string("the screenshot run of ") + language + " ended abnormally");
        // If the zh_TW run exits with 2, this returns 2 and zh_CN is not started.
        if (WEXITSTATUS(status) != 0)
            return WEXITSTATUS(status);
    }
    return 0;
}

} // namespace detail
