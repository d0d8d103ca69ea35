// Starting and ending the host's alert manager around the session's player.
#include "apps/vuredod-host/HostSession.h"

#include "apps/vuredod-host/AlertSinks.h"

#include "host/KTApp.h"
#include "host/bundled/AlertCenter.h"
#include "host/bundled/OptionStore.h"
#include "host/bundled/ProxyControl.h"
#include "manager/CVuRedodMgr.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/core/SetAside.h"

#include <filesystem>
#include <system_error>

namespace detail {
namespace {

// Brings the alert manager up around a data folder, connects it to the bundled host and the
// output, and takes it down in a fixed order. The constructor creates the window, starts the
// manager, with one recovery try when today's history does not load, and then registers it for
// quotes and alerts. The destructor stops the player first and undoes those connections before the
// manager ends. Start replays the session on the same manager and carries the delivered count
// along. Load and save errors are fetched from CVuRedodMgr and turned into one-line messages.
IKTAlertDataService* AlertDataService()
{
    return static_cast<IKTAlertDataService*>(bundled::App().GetAppService(IKTApp::kAlertDataService));
}

// The library's reasons are in its code page; the terminal takes UTF-8.
std::string ReasonText(const CString& reason) { return CodePageToUtf8(reason.view(), GetACP()); }

// The file the library names may be spelt otherwise (its folder resolved, links followed).
bool SameFile(const std::string& a, const std::string& b)
{
    // With an error code, equivalent gives false instead of throwing when a path cannot be
    // examined, so the plain comparison still decides for a file that is not there.
    std::error_code error;
    return std::filesystem::equivalent(a, b, error) || a == b;
}

} // namespace

std::string UnsavedFileError()
{
    CString path;
    CString reason;
    if (!CVuRedodMgr::GetSaveError(path, reason))
        return {};
    const std::string file(path.view());
    // Only the last part of the path decides: /d/AlertList.xml reads as the alert list, any other
    // name as the history.
    const bool list = std::filesystem::path(file).filename() == "AlertList.xml";
    return std::string("cannot save ") + (list ? "the alert list" : "the history") + " to " + file + ": "
           + ReasonText(reason);
}

HostSession::HostSession(const std::string& folder, std::unique_ptr<bundled::RecordSource> records, LineWriter& alerts,
                         AlertOutput output, bool keepWindowOption)
    : m_folder(folder), m_manager(alerts), m_player(std::move(records))
{
    if (!m_manager.CreateEx(0, nullptr, "VuRedod", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr))
        throw SessionError("the alert manager's window cannot be created");
    if (!StartManager()) {
        try {
            RecoverFromFailedStart();
        } catch (const SessionError&) {
            // The destructor does not run when the constructor throws, so the window made above
            // has to go here. Fini is not due: StartManager has already called it for every Init
            // that failed.
            m_manager.DestroyWindow();
            throw;
        }
    }
    bundled::AddQuoteNotifyWindow(m_manager.GetSafeHwnd());
    m_manager.AddAlertHistDlg(&bundled::App());
    m_manager.SetAlertHistSys(keepWindowOption ? bundled::AlertHistSysOption() : 0);
    bundled::AttachAlertManager(&m_manager);
    const AlertFormat format = output == AlertOutput::Tsv    ? AlertFormat::Tsv
                               : output == AlertOutput::Json ? AlertFormat::Json
                                                             : AlertFormat::Text;
    // The printer is made even for None, with no writer, because Fired takes its count from it.
    m_printer = std::make_unique<AlertPrinter>(output == AlertOutput::None ? nullptr : &alerts, format);
    AlertDataService()->AdviseAlertSink(m_printer.get());
}

bool HostSession::StartManager()
{
    const std::string soundFolder = m_folder + "/";
    if (m_manager.Init(m_folder.c_str(), "demo", nullptr, soundFolder.c_str()) != 0)
        return true;
    m_manager.Fini();
    return false;
}

void HostSession::RecoverFromFailedStart()
{
    CString path;
    CString reason;
    if (!CVuRedodMgr::GetLastLoadError(path, reason))
        throw SessionError("the alert list or today's history of " + m_folder + " does not load");
    const std::string file(path.view());
    const std::string why = ReasonText(reason);
    const std::string history = m_folder + "/AlertHist_" + std::string(CVuRedodMgr::GetCurrentDate().view()) + ".xml";
    // An unreadable alert list is the user's own work: the host stops rather than run without it.
    // Today's history is the library's own record, so the day goes on without it, the file kept.
    if (!SameFile(file, history))
        throw SessionError("cannot load " + file + ": " + why);
    std::string aside;
    std::string moveError;
    if (!detail::MoveAside(file, aside, moveError))
        throw SessionError("cannot load " + file + ": " + why + "; nor set it aside: " + moveError);
    // Only one retry: a second failure is reported with the file and reason fetched anew, which
    // may differ from the first.
    if (!StartManager()) {
        CVuRedodMgr::GetLastLoadError(path, reason);
        throw SessionError("cannot load " + std::string(path.view()) + ": " + ReasonText(reason));
    }
    m_notice = "the history " + file + " does not load (" + why + "); it is kept as " + aside
               + " and the day starts anew";
}

void HostSession::StartSinks(const SinkPlan& plan, LineWriter& log)
{
    if (plan.Any())
        m_sinks = std::make_unique<AlertSinks>(plan, m_manager, m_folder, log);
}

std::vector<std::string> HostSession::FinishSinks()
{
    if (!m_sinks)
        return {};
    m_sinks->Finish(kSinkDrainLimit);
    return m_sinks->SummaryLines();
}

HostSession::~HostSession()
{
    // The player ends first, so that it plays nothing into parts being taken away. The sinks were
    // given the manager and go while it still runs; the printer is unadvised before its member is
    // freed; the window goes last, as its handle is needed to remove the quote registration.
    m_player.Stop();
    m_sinks.reset();
    AlertDataService()->UnadviseAlertSink(m_printer.get());
    bundled::DetachAlertManager(&m_manager);
    bundled::RemoveQuoteNotifyWindow(m_manager.GetSafeHwnd());
    m_manager.RemoveAlertHistDlg(&bundled::App());
    m_manager.Fini();
    m_manager.DestroyWindow();
}

void HostSession::Start(double pace)
{
    m_player.Stop();
    // Added after Stop, when the old session's count is final, and before the player starts again:
    // sessions of 500 and 200 records make Delivered 700.
    m_deliveredBefore += m_player.Delivered();
    bundled::NotifyAllReset();
    m_player.Start(pace);
}

} // namespace detail
