// The bundled alert center end to end: a fired condition becomes one alert-center item, filled by
// the attached manager, completed by the center and handed to the sinks of the alert-data service.
#include "alerts/AlertItem.h"
#include "host/IKTSymbolAlertDataEvent.h"
#include "host/KTApp.h"
#include "host/bundled/AlertCenter.h"
#include "host/bundled/HostSettings.h"
#include "host/bundled/ProxyControl.h"
#include "host/bundled/RecordBuilder.h"
#include "host/lmCommon.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/QtTestApp.h"

#include "support/AlertList.h"
#include "support/Conditions.h"
#include "support/HostedManager.h"
#include "support/ProcessState.h"
#include "support/QuietSink.h"
#include "support/RecordTypes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace std::chrono_literals;
using ItemPtr = boost::shared_ptr<KTSymbolAlertCenterDataItem>;

using TestManager = testing_support::HostedManager;

// A sink that keeps what it is given; a test may make it wait inside OnAlertCenterItem.
class RecordingSink final : public testing_support::QuietSink {
public:
    // Runs on whichever thread delivers the record. The optional wait comes before m_mutex is
    // taken, so Items() can still be called from the test thread while a delivery is held here.
    int OnAlertCenterItem(ItemPtr item) override
    {
        if (m_hold.valid()) {
            // The hold is moved out and cleared before waiting, so it applies to one item only.
            // Later items pass straight through, which matters because m_entered is a promise and
            // a second set_value on it would throw.
            const std::shared_future<void> hold = std::move(m_hold);
            m_hold = {};
            m_entered.set_value();
            hold.wait();
        }
        const std::lock_guard lock(m_mutex);
        m_items.push_back(std::move(item));
        return 0;
    }
    void OnAlertSinkNotify(int code) override
    {
        const std::lock_guard lock(m_mutex);
        m_codes.push_back(code);
    }

    // Returns a copy of the list taken under the lock, so a test can inspect it while another
    // thread delivers. The items themselves stay shared, which lets a test compare their
    // addresses.
    std::vector<ItemPtr> Items()
    {
        const std::lock_guard lock(m_mutex);
        return m_items;
    }
    std::vector<int> Codes()
    {
        const std::lock_guard lock(m_mutex);
        return m_codes;
    }
    // The next item makes the delivering thread signal entered and wait for released.
    void HoldNext(std::shared_future<void> released, std::promise<void>& entered)
    {
        m_hold = std::move(released);
        m_entered = std::move(entered);
    }

private:
    std::mutex m_mutex;
    std::vector<ItemPtr> m_items;
    std::vector<int> m_codes;
    std::shared_future<void> m_hold;
    std::promise<void> m_entered;
};

IKTAlertDataService& Service()
{
    auto* service = static_cast<IKTAlertDataService*>(bundled::App().GetAppService(IKTApp::kAlertDataService));
    EXPECT_NE(service, nullptr);
    return *service;
}

// One condition to watch for. Thresholds are text in displayed units, not raw record units: a
// price limit is written "600" although the record carries 1045.50 as 104550, and a volume limit
// on 2330.TW counts shares, not lots.
struct ConditionSpec {
    std::int32_t field;
    std::int32_t type; // 1 between, 2 crosses, 3 greater, 4 less
    const char* value1;
    // Only the between type uses the second bound; the other types leave it empty.
    const char* value2 = "";
};

// A data folder whose alert list holds one condition on one symbol, and a manager initialised on
// it; removed at the end.
class Session {
public:
    // The alert list has to be saved in the folder before Init, which is pointed at that folder.
    // The map key and the item carry the same symbol. Failures here are recorded without stopping
    // the test.
    Session(const char* symbol, const ConditionSpec& spec)
    {
        CAlertMap<CAlertItem> map;
        const AlertInfo condition = testing_support::MakeCondition(spec.type, spec.field, 1, spec.value1, spec.value2);
        map.SetAt(symbol, testing_support::NewItem(symbol, { condition }));
        EXPECT_TRUE(testing_support::SaveAlertList(m_folder.Path(), map));
        EXPECT_EQ(m_manager.Init(m_folder.String().c_str(), "u", nullptr, "/s/"), 1);
    }
    // Fini runs in the destructor body, while the folder and the manager both still exist.
    ~Session() { m_manager.Fini(); }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    TestManager& Manager() { return m_manager; }

private:
    // Declared before m_manager so that it is destroyed after it: the manager never outlives its
    // data folder.
    const testing_support::TempFolder m_folder { "center" };
    TestManager m_manager;
};

// Attaches a manager to the center, or advises a sink, for a scope.
class Attached {
public:
    explicit Attached(IAlertMgr& manager) : m_manager(manager) { bundled::AttachAlertManager(&m_manager); }
    ~Attached() { bundled::DetachAlertManager(&m_manager); }
    Attached(const Attached&) = delete;
    Attached& operator=(const Attached&) = delete;

private:
    IAlertMgr& m_manager;
};
// The sink must be declared before its Advised, so that unadvising happens first at scope end.
// UnadviseAlertSink waits for a call in progress, so the sink can be destroyed once this
// destructor has returned. The constructor expects 1, so a sink that is already registered fails
// the test.
class Advised {
public:
    explicit Advised(IKTSymbolAlertDataEvent& sink) : m_sink(sink) { EXPECT_EQ(Service().AdviseAlertSink(&m_sink), 1); }
    ~Advised() { Service().UnadviseAlertSink(&m_sink); }
    Advised(const Advised&) = delete;
    Advised& operator=(const Advised&) = delete;

private:
    IKTSymbolAlertDataEvent& m_sink;
};

using QuoteFields = std::vector<std::pair<std::int32_t, double>>;
using TickFields = std::vector<std::pair<std::int32_t, std::int32_t>>;

// Delivers a kind-2 record dated 2024-01-05 at 09:05:07 with the given fields. A trade record is
// evaluated only with a last price or a volume (a future needs both), so those default to 23000
// and 5.
void Deliver(const char* symbol, QuoteFields quote, TickFields tick, std::int32_t tickNo = 7)
{
    bundled::FeedEvent event;
    // The time of day appears twice in different forms: here as the digits HHMMSS, and in tick
    // field 47 as seconds since midnight, 9 * 3600 + 5 * 60 + 7 = 32707. Change both together.
    event.time = 90507;
    event.symbolId = symbol;
    event.kind = 2;
    event.tickNo = tickNo;
    // Seconds since 1970 for 2024-01-05 04:00 UTC, which is noon in UTC+8, so the date is the same
    // in both zones.
    quote.emplace_back(3, 1704427200);
    tick.emplace_back(47, 32707);
    // Adds a default only where the caller gave no such field. A caller passing just { 52, 1200 }
    // gets 48 = 23000 and 51 = 5 as well, while an explicit { 48, 104550 } is kept.
    for (const auto& [field, value] : { std::pair { 48, 23000 }, std::pair { 51, 5 } }) {
        if (std::none_of(tick.begin(), tick.end(), [field = field](const auto& f) { return f.first == field; }))
            tick.emplace_back(field, value);
    }
    // The record types are picked from the completed field lists, so this has to follow the
    // additions above and precede the moves below, which empty the lists.
    event.quoteType = testing_support::TypeHolding(quote, 24, bundled::QuoteTypeHolds);
    event.tickType = testing_support::TypeHolding(tick, 52, bundled::TickTypeHolds);
    event.quoteFields = std::move(quote);
    event.tickFields = std::move(tick);
    const std::vector<unsigned char> bytes = bundled::BuildRecord(event);
    // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
    // checks.
    ASSERT_TRUE(bundled::DeliverRecord(reinterpret_cast<const AlertDataNotify::AlertData*>(bytes.data()), bytes.size()));
}

// Last price 1045.50 on 2330.TW, volume 5 lots, total 1200.
void DeliverTrade(std::int32_t tickNo = 7)
{
    // Prices of this symbol are sent with two implied decimals: 104550 stands for 1045.50, and
    // field 6, the previous close, is 1045.00.
    Deliver("2330.TW", { { 6, 104500 } }, { { 48, 104550 }, { 51, 5 }, { 52, 1200 } }, tickNo);
}

// Converts to the code page in force at the moment of the call, so expected texts must be
// converted after UseLanguage has switched the language.
std::string InCodePage(const char* utf8) { return Utf8ToCodePage(utf8, GetACP()); }

// Resets the process-wide state and restores the language after each test.
class AlertCenterSink : public ::testing::Test {
protected:
    // Puts back the language flag and the code page explicitly, since both are process-wide and a
    // test that ends in Simplified would otherwise affect the next one.
    void TearDown() override
    {
        bundled::SetTraditionChinese(m_traditional);
        SetProcessCodePage(m_codePage);
        testing_support::ResetProcessState();
    }

    static void UseLanguage(bool traditional)
    {
        bundled::SetTraditionChinese(traditional);
        bundled::ApplyLanguage();
    }

private:
    // Both values are read when the fixture is constructed, before the test body can call
    // UseLanguage, so they hold the state to return to.
    bool m_traditional { IsTraditionChinese() != FALSE };
    unsigned m_codePage { GetACP() };
};

TEST_F(AlertCenterSink, OneFiringGivesOneCompleteItem)
{
    // language, then the expected texts (UTF-8) of the condition, field, provider and source
    const struct {
        bool traditional;
        const char* condition;
        const char* field;
        const char* provider;
        const char* source;
    } cases[] = {
        { true, "成交大於600", "成交", "台積電 (2330)", "價格警示" },
        { false, "成交大于600", "成交", "台积电 (2330)", "价格警示" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.traditional ? "Traditional" : "Simplified");
        UseLanguage(c.traditional);
        // The last price 1045.50 exceeds 600, so one trade fires. Locals are destroyed in reverse
        // order: the sink is unadvised, then the manager detached, then the sink and the session
        // go away.
        Session session("2330.TW", { 48, 3, "600" });
        RecordingSink sink;
        const Attached attached(session.Manager());
        const Advised advised(sink);
        DeliverTrade();

        // Items can be read at once because the sinks are called within the delivery itself,
        // unlike the queued notifications of RequestAlertNotify.
        const std::vector<ItemPtr> items = sink.Items();
        ASSERT_EQ(items.size(), 1u);
        const KTSymbolAlertCenterDataItem& item = *items[0];
        // The item carries the current date, not the record's 2024-01-05, whereas the trigger time
        // below does come from the record.
        EXPECT_EQ(item.m_nDate, std::atoi(CVuRedodMgr::GetCurrentDate().GetString()));
        EXPECT_EQ(item.m_nTriggerTime, 90507);
        EXPECT_EQ(item.m_sSymbolID.view(), "2330.TW");
        EXPECT_EQ(item.m_sCondition.view(), InCodePage(c.condition));
        EXPECT_EQ(item.m_sTriggerField.view(), InCodePage(c.field));
        EXPECT_EQ(item.m_nValueType, 1);
        EXPECT_DOUBLE_EQ(item.m_dLastPrice, 1045.5);
        EXPECT_EQ(item.m_sDirection.view(), "1");
        EXPECT_EQ(item.m_sSource.view(), InCodePage(c.source));
        // The detail line joins provider, condition and value with single spaces, and the value
        // drops its trailing zero: 1045.50 is shown as 1045.5.
        EXPECT_EQ(item.m_sDetail.view(), InCodePage(c.provider) + " " + InCodePage(c.condition) + " 1045.5");
        EXPECT_EQ(item.m_nTradeUnit, 1000);
        // Zero means the center has taken the firing from the manager; with no manager attached
        // the count stays at 1, as ADetachedManagerYieldsNoItem shows.
        EXPECT_EQ(session.Manager().IsOccurTrigger(), 0);
    }
}

TEST_F(AlertCenterSink, EachWatchableFieldSelectsItsValueMember)
{
    // field watched (greater than a threshold every value passes), symbol, record fields, then the
    // expected value type (the item's table) and the member's value: the field's display text as a
    // number. TXF.TF has no decimals and a previous close of 22950 here; 2330.TW shows its volumes
    // in shares of 1000 a lot.
    const struct {
        // How the derived rows come about: field 78 is 23000 - 22950 = 50, and field 79 is 50 /
        // 22950 = 0.2179 percent, rounded to 0.22. Fields 72 and 74 add up their lots, (30 + 20) *
        // 1000 = 50000 and (40 + 5) * 1000 = 45000. Field 80 is the outer share of the total, 10 /
        // (30 + 10) = 25 percent.
        std::int32_t field;
        const char* symbol;
        QuoteFields quote;
        TickFields tick;
        std::int32_t valueType;
        double KTSymbolAlertCenterDataItem::*member;
        double value;
        const char* shown; // the value as the detail line ends with it
    } cases[] = {
        { 48, "TXF.TF", {}, { { 48, 23000 } }, 1, &KTSymbolAlertCenterDataItem::m_dLastPrice, 23000, "23000" },
        { 78, "TXF.TF", { { 6, 22950 } }, { { 48, 23000 } }, 2, &KTSymbolAlertCenterDataItem::m_dChange, 50, "50" },
        { 79, "TXF.TF", { { 6, 22950 } }, { { 48, 23000 } }, 3, &KTSymbolAlertCenterDataItem::m_dChangePercent, 0.22, "0.22" },
        { 51, "2330.TW", {}, { { 51, 5 } }, 4, &KTSymbolAlertCenterDataItem::m_dTickVolume, 5000, "5000" },
        { 52, "2330.TW", {}, { { 52, 1200 } }, 5, &KTSymbolAlertCenterDataItem::m_dTotalVolume, 1200000, "1200000" },
        { 49, "TXF.TF", {}, { { 49, 22990 } }, 6, &KTSymbolAlertCenterDataItem::m_dBid, 22990, "22990" },
        { 50, "TXF.TF", {}, { { 50, 23010 } }, 7, &KTSymbolAlertCenterDataItem::m_dAsk, 23010, "23010" },
        { 72, "2330.TW", { { 22, 30 }, { 23, 20 } }, {}, 8, &KTSymbolAlertCenterDataItem::m_dTotalBidQty, 50000, "50000" },
        { 74, "2330.TW", { { 32, 40 }, { 33, 5 } }, {}, 9, &KTSymbolAlertCenterDataItem::m_dTotalAskQty, 45000, "45000" },
        { 14, "2330.TW", { { 14, 30 } }, {}, 10, &KTSymbolAlertCenterDataItem::m_dInnerVolume, 30000, "30000" },
        { 15, "2330.TW", { { 15, 10 } }, {}, 11, &KTSymbolAlertCenterDataItem::m_dOuterVolume, 10000, "10000" },
        { 80, "TXF.TF", { { 14, 30 }, { 15, 10 } }, {}, 12, &KTSymbolAlertCenterDataItem::m_dInnerOuterRatio, 25, "25" },
        { 66, "TXF.TF", { { 66, 12.5 } }, {}, 13, &KTSymbolAlertCenterDataItem::m_dBasis, 12.5, "12.5" },
    };
    for (const bool traditional : { true, false }) {
        UseLanguage(traditional);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "field " << c.field << " on " << c.symbol
                                            << (traditional ? ", Traditional" : ", Simplified"));
            Session session(c.symbol, { c.field, 3, "-100000" });
            RecordingSink sink;
            const Attached attached(session.Manager());
            const Advised advised(sink);
            Deliver(c.symbol, c.quote, c.tick);
            const std::vector<ItemPtr> items = sink.Items();
            ASSERT_EQ(items.size(), 1u);
            EXPECT_EQ(items[0]->m_nValueType, c.valueType);
            EXPECT_DOUBLE_EQ((*items[0]).*c.member, c.value);
            // The leading space makes the whole number match: without it, an expected "50" would
            // also accept a line ending in "22950".
            EXPECT_TRUE(items[0]->m_sDetail.view().ends_with(std::string(" ") + c.shown)) << items[0]->m_sDetail.view();
        }
    }
}

TEST_F(AlertCenterSink, DirectionFollowsTheConditionType)
{
    // condition on the total volume (in shares: 1200 lots read 1200000), then the expected
    // direction: greater-than is upward, less-than downward, a range or a crossing has none. The
    // crossing needs a record below its threshold to settle its side before one above fires it.
    const struct {
        // All four cases see 1200000 shares first. That is above 100000, below 2000000 and between
        // the two, so the first three fire at once. It is below the crossing's 1500000, so that
        // case waits for 1600 lots, or 1600000 shares.
        ConditionSpec condition;
        const char* direction;
    } cases[] = {
        { { 52, 3, "100000" }, "1" },
        { { 52, 4, "2000000" }, "2" },
        { { 52, 1, "100000", "2000000" }, "" },
        { { 52, 2, "1500000" }, "" },
    };
    for (const bool traditional : { true, false }) {
        UseLanguage(traditional);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "type " << c.condition.type << (traditional ? ", Traditional" : ", Simplified"));
            Session session("2330.TW", c.condition);
            RecordingSink sink;
            const Attached attached(session.Manager());
            const Advised advised(sink);
            Deliver("2330.TW", {}, { { 52, 1200 } }, 7);
            if (c.condition.type == 2)
                Deliver("2330.TW", {}, { { 52, 1600 } }, 8);
            const std::vector<ItemPtr> items = sink.Items();
            // For the crossing this also proves that the first record, which only settles the
            // side, produced no item.
            ASSERT_EQ(items.size(), 1u);
            EXPECT_EQ(items[0]->m_sDirection.view(), c.direction);
        }
    }
}

TEST_F(AlertCenterSink, ADetachedManagerYieldsNoItem)
{
    Session session("2330.TW", { 48, 3, "600" });
    RecordingSink sink;
    // The sink stays advised throughout, so an empty list can only come from the detached manager.
    // The session remains alive and still evaluates the trade, which is why its trigger count
    // rises to 1.
    const Advised advised(sink);
    { const Attached attached(session.Manager()); }
    DeliverTrade();
    EXPECT_TRUE(sink.Items().empty());
    EXPECT_EQ(session.Manager().IsOccurTrigger(), 1) << "nobody took the firing";
}

TEST_F(AlertCenterSink, SinksShareTheItemUntilUnadvised)
{
    Session session("2330.TW", { 51, 3, "1" }); // fires on every trade
    // The first sink is registered by hand because the return codes are under test; the second
    // uses the scoped helper.
    RecordingSink first, second;
    const Attached attached(session.Manager());
    IKTAlertDataService& service = Service();
    ASSERT_EQ(service.AdviseAlertSink(&first), 1);
    EXPECT_EQ(service.AdviseAlertSink(&first), 0) << "already registered";
    EXPECT_EQ(service.AdviseAlertSink(nullptr), 0);
    const Advised advised(second);

    DeliverTrade(7);
    ASSERT_EQ(first.Items().size(), 1u);
    ASSERT_EQ(second.Items().size(), 1u);
    // Both sinks receive a pointer to the same object, not a copy each, so a change made by one
    // sink would be visible to the other.
    EXPECT_EQ(first.Items()[0].get(), second.Items()[0].get());

    EXPECT_EQ(service.UnadviseAlertSink(&first), 1);
    EXPECT_EQ(service.UnadviseAlertSink(&first), 0) << "no longer registered";
    DeliverTrade(8);
    EXPECT_EQ(first.Items().size(), 1u);
    EXPECT_EQ(second.Items().size(), 2u);
}

TEST_F(AlertCenterSink, NotificationReachesEverySinkLater)
{
    // The notification is queued and arrives only when the Qt event loop runs, so an application
    // object has to exist before pumping.
    testing_support::EnsureQtApp();
    RecordingSink first, second, never;
    {
        const Advised a(first), b(second);
        Service().RequestAlertNotify(4);
        EXPECT_TRUE(first.Codes().empty()) << "queued, not called inside the request";
        ASSERT_TRUE(testing_support::PumpUntil([&] { return !first.Codes().empty() && !second.Codes().empty(); }));
    }
    // Both sinks are unadvised by now, so this second request must reach neither of them.
    Service().RequestAlertNotify(4);
    // The predicate is never true, so the loop is pumped for the full 50 ms, giving a wrongly
    // delivered second code time to show up. The lists below must still hold a single 4.
    testing_support::PumpUntil([] { return false; }, 50ms);
    EXPECT_EQ(first.Codes(), std::vector<int> { 4 });
    EXPECT_EQ(second.Codes(), std::vector<int> { 4 });
    EXPECT_TRUE(never.Codes().empty());
}

TEST_F(AlertCenterSink, OnlyServicesEighteenAndTwentyExist)
{
    EXPECT_NE(bundled::App().GetAppService(18), nullptr);
    EXPECT_NE(bundled::App().GetAppService(20), nullptr);
    // Covers a negative number, zero and the direct neighbours of both valid numbers, including 19
    // between them.
    for (const int service : { -1, 0, 17, 19, 21 })
        EXPECT_EQ(bundled::App().GetAppService(service), nullptr) << "service " << service;
}

TEST_F(AlertCenterSink, UnadviseWaitsForADeliveryInFlight)
{
    Session session("2330.TW", { 51, 3, "1" });
    RecordingSink sink;
    const Attached attached(session.Manager());
    ASSERT_EQ(Service().AdviseAlertSink(&sink), 1);
    std::promise<void> release, entered;
    // The future must be taken before HoldNext moves the promise into the sink.
    std::future<void> inside = entered.get_future();
    sink.HoldNext(release.get_future().share(), entered);

    std::future<void> delivery = std::async(std::launch::async, [] { DeliverTrade(7); });
    // Waiting for the signal guarantees that the delivery is inside the sink before the unadvise
    // starts; otherwise the unadvise could win the race and there would be nothing to wait for.
    ASSERT_EQ(inside.wait_for(5s), std::future_status::ready);
    std::future<int> removed = std::async(std::launch::async, [&sink] { return Service().UnadviseAlertSink(&sink); });
    // A timeout is the expected result: the sink is still held, so the unadvise must not have
    // returned. The 5 s limits elsewhere only bound the wait on failure.
    EXPECT_EQ(removed.wait_for(100ms), std::future_status::timeout) << "returned while the sink was being called";
    release.set_value();
    ASSERT_EQ(removed.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(removed.get(), 1);
    // Joins the delivering thread, so the item it was carrying is surely stored before the count
    // is checked.
    delivery.get();
    EXPECT_EQ(sink.Items().size(), 1u) << "the delivery in flight finishes";
    DeliverTrade(8);
    EXPECT_EQ(sink.Items().size(), 1u) << "nothing after the unadvise";
}

} // namespace
