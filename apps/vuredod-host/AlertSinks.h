// The alert sinks of one host run: made from the plan, advised with the alert-data service after
// the history window, drained at the end, and counted in the summary.
#pragma once

#include "apps/vuredod-host/SinkOptions.h"
#include "host/bundled/DesktopNotifier.h"
#include "host/bundled/QueuedSink.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace detail {

class HostManager;
class LineWriter;

// How long the sinks get at the end of a run to carry on what is still queued.
inline constexpr std::chrono::seconds kSinkDrainLimit { 30 };

class AlertSinks {
public:
    // On the user-interface thread, after the Qt application and the manager's Init. log takes
    // the sinks' lines ("vuredod-host: on-alert: ..."). A notification's "order" action goes to
    // the manager's DoTrade, "history" opens the history window of folder.
    AlertSinks(const SinkPlan& plan, HostManager& manager, const std::string& folder, LineWriter& log);
    // Unadvises the sinks and ends their workers (what is queued is dropped).
    ~AlertSinks();
    AlertSinks(const AlertSinks&) = delete;
    AlertSinks& operator=(const AlertSinks&) = delete;

    // Takes no more alerts and gives the queues up to limit to empty; once only.
    void Finish(std::chrono::milliseconds limit);
    // One line per sink for the summary: "on-alert: 12 done, 0 failed, 0 dropped".
    std::vector<std::string> SummaryLines() const;

private:
    void Unadvise();

    std::vector<std::unique_ptr<bundled::QueuedSink>> m_sinks;
    bool m_advised {};
};

} // namespace detail
