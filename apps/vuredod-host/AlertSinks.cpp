// Making the run's sinks and connecting them to the alert-data service.
#include "apps/vuredod-host/AlertSinks.h"

#include "apps/vuredod-host/AlertPrinter.h"
#include "apps/vuredod-host/HostManager.h"
#include "apps/vuredod-host/HostTexts.h"
#include "apps/vuredod-host/LineWriter.h"
#include "host/KTApp.h"
#include "host/bundled/AlertCenter.h"
#include "host/bundled/CommandHook.h"
#include "host/bundled/Webhook.h"
#include "host/lmCommon.h"
#include "platform/core/CodePage.h"

#include <cstdlib>

namespace detail {
namespace {

IKTAlertDataService* AlertDataService()
{
    return static_cast<IKTAlertDataService*>(bundled::App().GetAppService(IKTApp::kAlertDataService));
}

// The history window's order price: the number that fired (the market price has its own), else
// the value text read as a number.
double OrderPrice(const bundled::AlertRecord& record)
{
    // A number that is present counts even when it is 0. Otherwise atof reads the start of the
    // text, "612.5" as 612.5, and gives 0 for text that does not begin with a number.
    return record.number ? *record.number : std::atof(record.value.c_str());
}

} // namespace

AlertSinks::AlertSinks(const SinkPlan& plan, HostManager& manager, const std::string& folder, LineWriter& log)
{
    // The log is captured by reference and so must outlive the sinks, which may write to it until
    // they are destroyed.
    const bundled::SinkLog writeLog = [&log](const std::string& line) { log.Write("vuredod-host: " + line); };
    const bundled::AlertDescriber describe = DescribeAlert;
    if (plan.notify) {
        bundled::NotifySettings settings;
        // The language is read once, so the labels keep the one in force when the sinks are made.
        const bool traditional = IsTraditionChinese() != FALSE;
        settings.appName = UiText(HostText::Title, traditional).toStdString();
        settings.orderLabel = UiText(HostText::OrderAction, traditional).toStdString();
        settings.historyLabel = UiText(HostText::AlertHistory, traditional).toStdString();
        // The action runs later, when the user answers a notification: the manager is held by
        // pointer and must still exist then, while the folder is copied because the caller's
        // string may be gone.
        HostManager* const target = &manager;
        const std::string historyFolder = folder;
        m_sinks.push_back(std::make_unique<bundled::DesktopNotifier>(
            settings, describe, writeLog, [target, historyFolder](const bundled::AlertRecord& record, bundled::NotifyAction action) {
                // Every action but History opens an order for the record's symbol, on the sell
                // side (1) or the buy side (0) as the record says.
                if (action == bundled::NotifyAction::History)
                    CVuRedodMgr::AlertHistory(historyFolder.c_str(), target, nullptr, 0);
                else
                    target->DoTrade(CString(FromUtf8(record.symbol)), FIELD_TRADE, OrderPrice(record), record.sell ? 1 : 0);
            }));
    }
    if (!plan.onAlert.empty()) {
        bundled::CommandSettings settings;
        settings.command = plan.onAlert;
        settings.jobs = plan.onAlertJobs;
        settings.timeLimit = plan.onAlertTimeout;
        m_sinks.push_back(std::make_unique<bundled::CommandHook>(settings, describe, writeLog));
    }
    // Each address gets a sink of its own, and with it its own counts in the summary.
    for (const std::string& url : plan.webhooks) {
        bundled::WebhookSettings settings;
        settings.url = url;
        settings.caFile = plan.webhookCa;
        settings.timeLimit = plan.webhookTimeout;
        m_sinks.push_back(std::make_unique<bundled::Webhook>(settings, describe, writeLog));
    }
    // The sinks are connected only once all of them exist. If making one throws, this destructor
    // does not run, and the service would be left with pointers to destroyed sinks.
    for (const auto& sink : m_sinks)
        AlertDataService()->AdviseAlertSink(sink.get());
    m_advised = true;
}

AlertSinks::~AlertSinks() { Unadvise(); }

void AlertSinks::Unadvise()
{
    // The flag is cleared as it is read, so the destructor does nothing more after Finish has
    // already disconnected the sinks.
    if (!std::exchange(m_advised, false))
        return;
    // The service holds plain pointers, so this has to come before m_sinks is destroyed.
    for (const auto& sink : m_sinks)
        AlertDataService()->UnadviseAlertSink(sink.get());
}

void AlertSinks::Finish(std::chrono::milliseconds limit)
{
    // Disconnecting first stops new alerts from arriving while the sinks work off what they have.
    Unadvise();
    // The sinks drain side by side: the limit holds for all of them together.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (const auto& sink : m_sinks) {
        // Each sink gets what the ones before it left: of a limit of 5000 ms, 2000 remain after a
        // first sink that took 3000. Past the deadline the rest is raised to 0, so a late sink is
        // still finished, with no time to wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        sink->Finish(std::max(left, std::chrono::milliseconds(0)));
    }
}

std::vector<std::string> AlertSinks::SummaryLines() const
{
    std::vector<std::string> lines;
    // The lines follow the order of making: the notifier, the command, then the webhooks as the
    // plan lists them.
    for (const auto& sink : m_sinks) {
        const bundled::SinkCounts counts = sink->Counts();
        lines.push_back(sink->Name() + ": " + std::to_string(counts.done) + " done, " + std::to_string(counts.failed)
                        + " failed, " + std::to_string(counts.dropped) + " dropped");
    }
    return lines;
}

} // namespace detail
