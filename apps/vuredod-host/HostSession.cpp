// Starting and ending the host's alert manager around the session's player.
#include "apps/vuredod-host/HostSession.h"

#include "host/KTApp.h"
#include "host/bundled/AlertCenter.h"
#include "host/bundled/OptionStore.h"
#include "host/bundled/ProxyControl.h"

namespace detail {
namespace {

IKTAlertDataService* AlertDataService()
{
    return static_cast<IKTAlertDataService*>(bundled::App().GetAppService(IKTApp::kAlertDataService));
}

} // namespace

HostSession::HostSession(const std::string& folder, std::unique_ptr<bundled::RecordSource> records, LineWriter& alerts,
                         AlertOutput output, bool keepWindowOption)
    : m_folder(folder), m_manager(alerts), m_player(std::move(records))
{
    if (!m_manager.CreateEx(0, nullptr, "VuRedod", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr))
        throw SessionError("the alert manager's window cannot be created");
    const std::string soundFolder = folder + "/";
    if (m_manager.Init(folder.c_str(), "demo", nullptr, soundFolder.c_str()) == 0) {
        m_manager.Fini();
        m_manager.DestroyWindow();
        throw SessionError("the alert list of " + folder + " does not load");
    }
    bundled::AddQuoteNotifyWindow(m_manager.GetSafeHwnd());
    m_manager.AddAlertHistDlg(&bundled::App());
    m_manager.SetAlertHistSys(keepWindowOption ? bundled::AlertHistSysOption() : 0);
    bundled::AttachAlertManager(&m_manager);
    m_printer = std::make_unique<AlertPrinter>(output == AlertOutput::None ? nullptr : &alerts, output == AlertOutput::Tsv);
    AlertDataService()->AdviseAlertSink(m_printer.get());
}

HostSession::~HostSession()
{
    m_player.Stop();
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
    m_deliveredBefore += m_player.Delivered();
    bundled::NotifyAllReset();
    m_player.Start(pace);
}

} // namespace detail
