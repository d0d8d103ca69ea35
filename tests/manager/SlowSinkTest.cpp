// A sink that hangs does not hold up the manager: while the command hook's program still runs,
// every later record is evaluated and its firing is in the history, and the hook's full queue
// drops what it cannot hold.
#include "alerts/AlertItem.h"
#include "host/KTApp.h"
#include "host/bundled/AlertCenter.h"
#include "host/bundled/CommandHook.h"
#include "host/bundled/FeedEvent.h"
#include "host/bundled/ProxyControl.h"
#include "host/bundled/RecordBuilder.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"

#include "support/AlertList.h"
#include "support/Conditions.h"
#include "support/HostedManager.h"
#include "support/ProcessState.h"
#include "support/RecordTypes.h"
#include "support/TempFolder.h"
#include "support/Waiting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

IKTAlertDataService& Service()
{
    return *static_cast<IKTAlertDataService*>(bundled::App().GetAppService(IKTApp::kAlertDataService));
}

// A trade of 2330.TW at the price (raw, two decimals) with its own tick number.
void DeliverTrade(std::int32_t price, std::int32_t tickNo)
{
    bundled::FeedEvent event;
    event.time = 90507;
    event.symbolId = "2330.TW";
    event.kind = 2;
    event.tickNo = tickNo;
    // The quote record carries the date, 2024-01-05.
    event.quoteFields = { { 3, 1704427200 } };
    event.quoteType = testing_support::TypeHolding(event.quoteFields, 24, bundled::QuoteTypeHolds);
    event.tickFields = { { 47, 32707 }, { 48, price }, { 51, 5 } };
    event.tickType = testing_support::TypeHolding(event.tickFields, 52, bundled::TickTypeHolds);
    const std::vector<unsigned char> bytes = bundled::BuildRecord(event);
    ASSERT_TRUE(bundled::DeliverRecord(reinterpret_cast<const AlertDataNotify::AlertData*>(bytes.data()), bytes.size()));
}

int HistoryEntries(const char* symbol)
{
    const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
    CObject* found = nullptr;
    if (!CVuRedodMgr::HistMap().Lookup(symbol, found) || found == nullptr)
        return 0;
    return static_cast<const CAlertHistItem*>(found)->GetInfoCount();
}

TEST(SlowSink, AHookThatHangsDelaysNeitherTheEvaluationNorTheHistory)
{
    const testing_support::CleanProcessState clean;
    const testing_support::TempFolder temp("slow-sink");
    const fs::path folder = temp.Path();
    {
        // Last price above 600: fires on every trade above it after one below.
        CAlertMap<CAlertItem> map;
        map.SetAt("2330.TW", testing_support::NewItem("2330.TW", { testing_support::MakeCondition(3, 48, 1, "600") }));
        ASSERT_TRUE(testing_support::SaveAlertList(folder, map));
    }
    testing_support::HostedManager manager;
    ASSERT_EQ(manager.Init(folder.string().c_str(), "u", nullptr, "/s/"), 1);
    bundled::AttachAlertManager(&manager);

    bundled::CommandSettings settings;
    // The program takes its alert, says it runs, and then hangs until it is killed.
    const fs::path running = folder / "running";
    settings.command = { "/bin/sh", "-c", "cat > /dev/null; touch \"$1\"; exec sleep 600", "hook", running.string() };
    settings.jobs = 1;
    settings.queue = 2;
    settings.timeLimit = 600s;
    bundled::CommandHook hook(settings, nullptr, nullptr);
    ASSERT_EQ(Service().AdviseAlertSink(&hook), 1);

    constexpr int kFirings = 6;
    for (int i = 0; i < kFirings; ++i) {
        DeliverTrade(59000, 2 * i + 1);
        DeliverTrade(104550, 2 * i + 2);
        if (i == 0) {
            ASSERT_TRUE(testing_support::Eventually([&] { return fs::exists(running); }, 10s));
        }
    }
    // Every firing is in the history while the first program still hangs: one runs, two wait,
    // the rest were dropped.
    EXPECT_EQ(HistoryEntries("2330.TW"), kFirings);
    const bundled::SinkCounts counts = hook.Counts();
    EXPECT_EQ(counts.done + counts.failed, 0u);
    EXPECT_EQ(counts.dropped, static_cast<std::size_t>(kFirings - 3));

    Service().UnadviseAlertSink(&hook);
    hook.Finish(0ms);
    EXPECT_EQ(hook.Counts().failed, 1u);
    EXPECT_EQ(hook.Counts().dropped, static_cast<std::size_t>(kFirings - 1));
    bundled::DetachAlertManager(&manager);
    manager.Fini();
}

} // namespace
