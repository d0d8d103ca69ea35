// The manager's dispatch of alert records and quote notifications: keys, kinds, Field 5, sound,
// read IDs, subscriptions, map updates, and delivery from the feed player while the map changes.
#include "alerts/AlertItem.h"
#include "host/IKTSymbolAlertDataEvent.h"
#include "host/KTApp.h"
#include "host/bundled/AlertCenter.h"
#include "host/bundled/AlertDataCenterControl.h"
#include "host/bundled/FeedPlayer.h"
#include "host/bundled/LmsCalls.h"
#include "host/bundled/ProxyControl.h"
#include "host/bundled/RecordBuilder.h"
#include "host/bundled/SimulatedSession.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"
#include "platform/core/MapWalk.h"
#include "platform/core/Sound.h"

#include "support/AlertList.h"
#include "support/Conditions.h"
#include "support/HostedManager.h"
#include "support/PlayedSounds.h"
#include "support/ProcessState.h"
#include "support/QuietSink.h"
#include "support/RecordTypes.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

using TestManager = testing_support::HostedManager;
using testing_support::MakeCondition;
using testing_support::NewItem;
using testing_support::TypeHolding;

// A field at or above 1. For the last price (Field 48) it fires on the first record that trades
// there; for the trade volume (Field 51) on every trade; for the inner volume (Field 14, source
// -10) on every record that carries one.
AlertInfo AtLeastOne(std::int32_t field = 48, std::int32_t tickId = 1, bool enabled = true)
{
    return MakeCondition(3, field, tickId, "1", "", enabled ? 1 : 0);
}

struct ItemSpec {
    const char* symbol;
    bool enabled = true;
    std::int32_t field = 48;
    std::int32_t tickId = 1;
};

void FillMap(CAlertMap<CAlertItem>& map, const std::vector<ItemSpec>& items, bool sound = false, const CString& soundPath = "")
{
    map.RemoveAllItems();
    map.m_bSoundEnable = sound ? 1 : 0;
    map.SetSoundPath(soundPath);
    for (const ItemSpec& spec : items)
        map.SetAt(spec.symbol, NewItem(spec.symbol, { AtLeastOne(spec.field, spec.tickId, spec.enabled) }));
}

// A data folder with two sound files and, once written, an alert list, removed at the end.
class Folder {
public:
    explicit Folder(const std::string& name) : m_temp("dtests-" + name)
    {
        std::ofstream(m_temp / "Event.wav") << "RIFF";
        std::ofstream(m_temp / "alert.wav") << "RIFF";
    }

    CString Path() const { return m_temp.String().c_str(); }
    CString File(const char* name) const { return (m_temp / name).string().c_str(); }
    void WriteList(const std::vector<ItemSpec>& items, bool sound = false) const
    {
        CAlertMap<CAlertItem> map;
        FillMap(map, items, sound, File("alert.wav"));
        ASSERT_TRUE(testing_support::SaveAlertList(m_temp.Path(), map));
    }
    // Removes the history files the manager saved here.
    void RemoveHistory() const
    {
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(m_temp.Path()))
            if (entry.path().filename().string().starts_with("AlertHist_"))
                std::filesystem::remove(entry.path());
    }

private:
    const testing_support::TempFolder m_temp;
};

struct Record {
    const char* symbol = "2330.TW";
    std::int32_t kind = 2;
    std::int32_t last = 5000;
    std::int32_t field5 = -1; // -1: the record holds no Field 5
    std::int16_t exchange = -1; // -1: the exchange of the symbol's suffix
    std::int32_t innerVolume = -1; // -1: the record holds no Field 14
};

// Builds the record and hands it to the proxy's callbacks.
bool Deliver(const Record& r)
{
    bundled::FeedEvent event;
    event.time = 90507;
    event.symbolId = r.symbol;
    event.kind = r.kind;
    event.tickNo = 7;
    if (r.field5 >= 0) {
        event.quoteFields = { { 3, 1704427200 }, { 5, static_cast<double>(r.field5) }, { 6, static_cast<double>(r.last) } };
    } else {
        event.quoteFields = { { 3, 1704427200 }, { 6, static_cast<double>(r.last) } };
    }
    if (r.innerVolume >= 0)
        event.quoteFields.emplace_back(14, static_cast<double>(r.innerVolume));
    event.tickFields = { { 47, 32707 }, { 48, r.last }, { 51, 5 } };
    event.quoteType = TypeHolding(event.quoteFields, 24, bundled::QuoteTypeHolds);
    event.tickType = TypeHolding(event.tickFields, 52, bundled::TickTypeHolds);
    std::vector<unsigned char> bytes = bundled::BuildRecord(event);
    auto* header = reinterpret_cast<AlertDataNotify::AlertData*>(bytes.data());
    if (r.exchange >= 0)
        header->nExchange = r.exchange;
    return bundled::DeliverRecord(header, bytes.size());
}

int HistCount(const char* symbol)
{
    CObject* found = nullptr;
    if (!CVuRedodMgr::HistMap().Lookup(symbol, found) || found == nullptr)
        return 0;
    return static_cast<CAlertHistItem*>(found)->GetInfoCount();
}

int TotalHistCount()
{
    int total = 0;
    detail::ForEachItem<const CAlertHistItem>(CVuRedodMgr::HistMap(), [&total](const CString&, const CAlertHistItem* item) {
        if (item != nullptr)
            total += item->GetInfoCount();
    });
    return total;
}

std::int32_t LastTickOf(const char* symbol)
{
    CObject* found = nullptr;
    if (!CVuRedodMgr::AlertMap().Lookup(symbol, found) || found == nullptr)
        return -2;
    return static_cast<CAlertItem*>(found)->GetAlertInfo(0)->LastTick;
}

// Counts the alert-center items the alert-data service hands over.
class CountingSink final : public testing_support::QuietSink {
public:
    int OnAlertCenterItem(boost::shared_ptr<KTSymbolAlertCenterDataItem>) override
    {
        ++m_items;
        return 0;
    }

    std::size_t Take() { return m_items.exchange(0); }

private:
    std::atomic<std::size_t> m_items { 0 };
};

IKTAlertDataService& AlertService()
{
    return *static_cast<IKTAlertDataService*>(bundled::App().GetAppService(IKTApp::kAlertDataService));
}

class ManagerDispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::ResetProcessState();
        detail::SetSoundBackend(std::make_unique<testing_support::PlayedSounds>(m_played));
    }
    void TearDown() override
    {
        detail::FlushSound(2s);
        detail::SetSoundBackend(nullptr);
        testing_support::ResetProcessState();
    }
    std::vector<std::string> Played()
    {
        EXPECT_TRUE(detail::FlushSound(2s));
        return *m_played;
    }

    std::shared_ptr<std::vector<std::string>> m_played = std::make_shared<std::vector<std::string>>();
    const bundled::ScopedArrivalRecording m_arrivals;
};

TEST_F(ManagerDispatch, KeysKindsFieldFiveAndSound)
{
    // Columns: the record, SetShowAletMsg, the map's sound flag, then the expected history entries
    // of 2330.TW and whether the map's sound file is played, and the item's condition (a last
    // price at or above 1 unless named). Kinds 0 and 3 are looked up only; a kind-1 record is
    // evaluated, but only for quote-change fields, so a last-price condition stays quiet and an
    // inner-volume one fires; Field 5 = 49 ('1') drops the record; exchange 10 has no suffix
    // (empty key).
    const ItemSpec innerVolume { "2330.TW", true, 14, -10 };
    struct Case {
        Record record;
        int show;
        bool sound;
        int history;
        bool played;
        ItemSpec item = { "2330.TW" };
    } const cases[] = {
        { { .kind = 2 }, 1, true, 1, true },
        { { .kind = 1 }, 1, true, 0, false },
        { { .kind = 1, .innerVolume = 150 }, 1, true, 1, true, innerVolume },
        { { .kind = 0, .innerVolume = 150 }, 1, true, 0, false, innerVolume },
        { { .kind = 0 }, 1, true, 0, false },
        { { .kind = 3 }, 1, true, 0, false },
        { { .kind = 2 }, 0, true, 1, false },
        { { .kind = 2 }, 1, false, 1, false },
        { { .kind = 2, .field5 = 49 }, 1, true, 0, false },
        { { .kind = 2, .field5 = 48 }, 1, true, 1, true },
        { { .kind = 2, .exchange = 10 }, 1, true, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.record.kind << ", field5 " << c.record.field5 << ", exchange "
                                        << c.record.exchange << ", show " << c.show << ", sound " << c.sound
                                        << ", condition on field " << c.item.field);
        m_played->clear();
        Folder folder("kinds");
        folder.WriteList({ c.item }, c.sound);
        TestManager manager;
        ASSERT_EQ(manager.Init(folder.Path(), "u", nullptr, folder.Path() + "/"), 1);
        manager.SetShowAletMsg(c.show);
        ASSERT_TRUE(Deliver(c.record));
        EXPECT_EQ(HistCount("2330.TW"), c.history);
        const std::vector<std::string> played = Played();
        if (c.played) {
            EXPECT_EQ(played, std::vector<std::string> { folder.File("alert.wav").GetString() });
        } else {
            EXPECT_TRUE(played.empty()) << played.size() << " sounds";
        }
        EXPECT_EQ(manager.Fini(), 1);
    }
}

TEST_F(ManagerDispatch, FieldFiveDropTakesNoLock)
{
    Folder folder("nolock");
    folder.WriteList({ { "2330.TW" } });
    TestManager manager;
    ASSERT_EQ(manager.Init(folder.Path(), "u", nullptr, "/s/"), 1);
    std::future<bool> dropped;
    {
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        dropped = std::async(std::launch::async, [] { return Deliver({ .field5 = 49 }); });
        EXPECT_EQ(dropped.wait_for(5s), std::future_status::ready);
    }
    EXPECT_TRUE(dropped.get());
    EXPECT_EQ(HistCount("2330.TW"), 0);
    EXPECT_EQ(manager.Fini(), 1);
}

TEST_F(ManagerDispatch, ARecordNoMapHoldsTakesNoLockAndKeysAddedLaterAreReached)
{
    Folder folder("unheld");
    folder.WriteList({ { "2330.TW" } });
    TestManager manager;
    ASSERT_EQ(manager.Init(folder.Path(), "u", nullptr, "/s/"), 1);
    std::future<bool> passed;
    {
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        passed = std::async(std::launch::async, [] { return Deliver({ .symbol = "2317.TW" }); });
        EXPECT_EQ(passed.wait_for(5s), std::future_status::ready) << "a symbol without alerts waited for the lock";
    }
    EXPECT_TRUE(passed.get());
    EXPECT_EQ(HistCount("2317.TW"), 0);

    // A key filed straight into the map is reached by the next record, and one removed is not.
    {
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        CVuRedodMgr::AlertMap().SetAt("2317.TW", NewItem("2317.TW", { AtLeastOne() }));
    }
    ASSERT_TRUE(Deliver({ .symbol = "2317.TW" }));
    EXPECT_EQ(HistCount("2317.TW"), 1);
    {
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        CObject* item = nullptr;
        ASSERT_TRUE(CVuRedodMgr::AlertMap().Lookup("2330.TW", item));
        CVuRedodMgr::AlertMap().RemoveKey("2330.TW");
        delete item;
    }
    ASSERT_TRUE(Deliver({ .symbol = "2330.TW" }));
    EXPECT_EQ(HistCount("2330.TW"), 0);

    // An item set in place under a held key is the one the next record reaches.
    {
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        CObject* old = nullptr;
        ASSERT_TRUE(CVuRedodMgr::AlertMap().Lookup("2317.TW", old));
        CVuRedodMgr::AlertMap().SetAt("2317.TW", NewItem("2317.TW", { AtLeastOne(51) }));
        delete old;
    }
    CVuRedodMgr::HistMap().RemoveAllItems();
    ASSERT_TRUE(Deliver({ .symbol = "2317.TW" }));
    EXPECT_EQ(HistCount("2317.TW"), 1);
    EXPECT_EQ(manager.Fini(), 1);
}

TEST_F(ManagerDispatch, ReadIdRecordsReachTheItemsListedUnderThem)
{
    // Columns: the item's key, the ID the proxy reports it under (the bundled directory's read ID).
    struct Case {
        const char* item;
        const char* readId;
    } const cases[] = {
        { "TXF.TF", "TXF1.TF" },
        { "0700.HK", "00700.HK" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " under " + c.readId);
        Folder folder("readid");
        folder.WriteList({ { c.item } });
        TestManager manager;
        ASSERT_EQ(manager.Init(folder.Path(), "u", nullptr, "/s/"), 1);
        const auto found = CVuRedodMgr::AlertReadIDMap().find(c.readId);
        ASSERT_NE(found, CVuRedodMgr::AlertReadIDMap().end());
        EXPECT_EQ(found->second, std::vector<CString> { c.item });
        ASSERT_TRUE(Deliver({ .symbol = c.readId, .last = 500000 }));
        EXPECT_EQ(HistCount(c.item), 1);
        EXPECT_EQ(manager.Fini(), 1);
    }
}

TEST_F(ManagerDispatch, TheReadIdMapIsWalkedInReadIdOrder)
{
    Folder folder("readidorder");
    folder.WriteList({ { "TXF.TF" }, { "2330.TW" }, { "0700.HK" }, { "2317.TW" }, { "MXF.TF" }, { "600519.SH" } });
    TestManager manager;
    ASSERT_EQ(manager.Init(folder.Path(), "u", nullptr, "/s/"), 1);
    std::vector<std::string> readIds;
    for (const auto& [readId, keys] : CVuRedodMgr::AlertReadIDMap())
        readIds.push_back(readId.str());
    EXPECT_EQ(readIds, (std::vector<std::string> { "00700.HK", "2317.TW", "2330.TW", "600519.SH", "MXF1.TF", "TXF1.TF" }));
    EXPECT_EQ(manager.Fini(), 1);
}

// At its first item, takes TXF.TF out of the alert map and files a dozen items that fire on any
// trade, one of which takes the place TXF.TF had: a host that changes the map from inside a
// dispatch.
class RefilingSink final : public testing_support::QuietSink {
public:
    int OnAlertCenterItem(boost::shared_ptr<KTSymbolAlertCenterDataItem>) override
    {
        if (m_refiled)
            return 0;
        m_refiled = true;
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        CAlertMap<CAlertItem>& map = CVuRedodMgr::AlertMap();
        CObject* old = nullptr;
        if (map.Lookup("TXF.TF", old)) {
            map.RemoveKey("TXF.TF");
            delete old;
        }
        for (int i = 0; i < 12; ++i) {
            const CString key = ("NEW" + std::to_string(i) + ".TW").c_str();
            map.SetAt(key, NewItem(key, { AtLeastOne() }));
        }
        return 0;
    }

    bool m_refiled = false;
};

TEST_F(ManagerDispatch, AMapChangedDuringARecordsDispatchEndsItsReadIdPass)
{
    // A record of TXF1.TF fires the item of that key, then would go on to TXF.TF, which has it for
    // its read ID; the sink has removed TXF.TF by then, and the key it files may take its place.
    Folder folder("refile");
    folder.WriteList({ { .symbol = "TXF1.TF" }, { .symbol = "TXF.TF" } });
    TestManager manager;
    ASSERT_EQ(manager.Init(folder.Path(), "u", nullptr, "/s/"), 1);
    bundled::AttachAlertManager(&manager);
    RefilingSink sink;
    ASSERT_EQ(AlertService().AdviseAlertSink(&sink), 1);
    ASSERT_TRUE(Deliver({ .symbol = "TXF1.TF", .last = 500000 }));
    EXPECT_TRUE(sink.m_refiled);
    EXPECT_EQ(HistCount("TXF1.TF"), 1);
    EXPECT_EQ(TotalHistCount(), 1) << "the record reached an item filed after it arrived";
    EXPECT_EQ(AlertService().UnadviseAlertSink(&sink), 1);
    bundled::DetachAlertManager(&manager);
    EXPECT_EQ(manager.Fini(), 1);
}

TEST_F(ManagerDispatch, AKeyWithoutAnItemEndsTheRecordsDispatch)
{
    // TXF.TF is listed under its read ID TXF1.TF; the record's own key TXF1.TF holds no item, so
    // the record goes no further and TXF.TF stays quiet.
    Folder folder("nullitem");
    folder.WriteList({ { "TXF.TF" } }, true);
    TestManager manager;
    ASSERT_EQ(manager.Init(folder.Path(), "u", nullptr, "/s/"), 1);
    manager.SetShowAletMsg(1);
    ASSERT_NE(CVuRedodMgr::AlertReadIDMap().find("TXF1.TF"), CVuRedodMgr::AlertReadIDMap().end());
    {
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        CVuRedodMgr::AlertMap().SetAt("TXF1.TF", nullptr);
    }
    ASSERT_TRUE(Deliver({ .symbol = "TXF1.TF", .last = 500000 }));
    EXPECT_EQ(TotalHistCount(), 0);
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(manager.Fini(), 1);
}

TEST_F(ManagerDispatch, KeysDifferingOnlyInCaseAreListedOnceUnderTheirReadId)
{
    // Both keys name TXF.TF, whose read ID is TXF1.TF: the list holds the first key met only, so
    // a record of TXF1.TF fires one item, not both.
    Folder folder("readidcase");
    folder.WriteList({ { "TXF.TF" }, { "txf.tf" } });
    TestManager manager;
    ASSERT_EQ(manager.Init(folder.Path(), "u", nullptr, "/s/"), 1);
    ASSERT_EQ(CVuRedodMgr::AlertMap().GetCount(), 2);
    const auto found = CVuRedodMgr::AlertReadIDMap().find("TXF1.TF");
    ASSERT_NE(found, CVuRedodMgr::AlertReadIDMap().end());
    ASSERT_EQ(found->second.size(), 1U);
    EXPECT_EQ(found->second[0].CompareNoCase("TXF.TF"), 0) << found->second[0].GetString();
    ASSERT_TRUE(Deliver({ .symbol = "TXF1.TF", .last = 500000 }));
    EXPECT_EQ(TotalHistCount(), 1);
    EXPECT_EQ(HistCount(found->second[0].GetString()), 1);
    EXPECT_EQ(manager.Fini(), 1);
}

TEST_F(ManagerDispatch, AnItemListedUnderItsOwnReadIdIsEvaluatedOncePerRecord)
{
    Folder folder("ownreadid");
    folder.WriteList({ { .symbol = "2330.TW", .field = 51 } });
    TestManager manager;
    ASSERT_EQ(manager.Init(folder.Path(), "u", nullptr, "/s/"), 1);
    const auto found = CVuRedodMgr::AlertReadIDMap().find("2330.TW");
    ASSERT_NE(found, CVuRedodMgr::AlertReadIDMap().end());
    ASSERT_EQ(found->second, std::vector<CString> { "2330.TW" });
    bundled::ClearAlertCenterArrivals();
    ASSERT_TRUE(Deliver({}));
    EXPECT_EQ(HistCount("2330.TW"), 1);
    EXPECT_EQ(bundled::AlertCenterArrivals().size(), 1u);
    EXPECT_EQ(manager.Fini(), 1);
}

TEST_F(ManagerDispatch, AManagerInitedTwiceIsOfferedEachRecordOnce)
{
    Folder folder("twiceinit");
    folder.WriteList({ { .symbol = "2330.TW", .field = 51 } });
    TestManager manager;
    ASSERT_EQ(manager.Init(folder.Path(), "u", nullptr, "/s/"), 1);
    ASSERT_EQ(manager.Init(folder.Path(), "u", nullptr, "/s/"), 1);
    bundled::ClearAlertCenterArrivals();
    // The trade volume condition fires on every trade: once per record, not once per Init.
    ASSERT_TRUE(Deliver({}));
    EXPECT_EQ(HistCount("2330.TW"), 1);
    EXPECT_EQ(bundled::AlertCenterArrivals().size(), 1u);
    EXPECT_EQ(manager.Fini(), 1);
}

TEST_F(ManagerDispatch, NotificationOneRebuildsKeysAndSubscriptions)
{
    Folder folder("notify1");
    folder.WriteList({ { "2330.TW" } });
    TestManager manager;
    ASSERT_EQ(manager.Init(folder.Path(), "u", nullptr, "/s/"), 1);
    // SetAlertMap leaves keys and subscriptions; notification 1 brings them in line with the map.
    CAlertMap<CAlertItem> map;
    FillMap(map, { { "2317.TW" } });
    manager.SetAlertMap(map);
    EXPECT_EQ(bundled::SubscriptionCount("2330.TW", 1), 1);
    EXPECT_EQ(bundled::SubscriptionCount("2317.TW", 1), 0);
    EXPECT_EQ(manager.OnHVSDataNotify(CStockKey::kNotifyAllReset, 0), 0);
    EXPECT_EQ(bundled::SubscriptionCount("2330.TW", 1), 0);
    for (const int kind : { 1, 8, 5 })
        EXPECT_EQ(bundled::SubscriptionCount("2317.TW", kind), 1) << "tick kind " << kind;
    ASSERT_TRUE(Deliver({ .symbol = "2317.TW" }));
    EXPECT_EQ(HistCount("2317.TW"), 1);
    EXPECT_EQ(manager.Fini(), 1);
    EXPECT_EQ(bundled::SubscriptionCount("2317.TW", 1), 0);
}

TEST_F(ManagerDispatch, NotificationThreeResetsOnlyTheMatchingItem)
{
    // Columns: the symbol text of the notification, whether TXF.TF's state is reset, whether
    // 2330.TW's is. A text that no key claims leaves the last item current, and it does not match.
    struct Case {
        const char* text;
        bool resetTxf;
        bool reset2330;
    } const cases[] = {
        { "TXF.TF", true, false },
        { "TXF1.TF", true, false },
        { "2330.TW", false, true },
        { "9999.TW", false, false },
        { "txf.tf", false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Folder folder("notify3");
        folder.WriteList({ { "TXF.TF" }, { "2330.TW" } });
        TestManager manager;
        ASSERT_EQ(manager.Init(folder.Path(), "u", nullptr, "/s/"), 1);
        ASSERT_TRUE(Deliver({ .symbol = "TXF.TF", .last = 500000 }));
        ASSERT_TRUE(Deliver({ .symbol = "2330.TW" }));
        ASSERT_EQ(LastTickOf("TXF.TF"), 7);
        ASSERT_EQ(LastTickOf("2330.TW"), 7);
        EXPECT_EQ(manager.OnHVSDataNotify(CStockKey::kNotifySymbolReset, reinterpret_cast<LPARAM>(c.text)), 0);
        EXPECT_EQ(LastTickOf("TXF.TF"), c.resetTxf ? -1 : 7);
        EXPECT_EQ(LastTickOf("2330.TW"), c.reset2330 ? -1 : 7);
        EXPECT_EQ(manager.Fini(), 1);
    }
}

TEST_F(ManagerDispatch, DisabledItemsGetAKeyButNoTicks)
{
    Folder folder("disabled");
    folder.WriteList({ { "2330.TW", true }, { "2317.TW", false } });
    TestManager manager;
    ASSERT_EQ(manager.Init(folder.Path(), "u", nullptr, "/s/"), 1);
    for (const char* symbol : { "2330.TW", "2317.TW" }) {
        CObject* found = nullptr;
        ASSERT_TRUE(CVuRedodMgr::AlertMap().Lookup(symbol, found));
        EXPECT_NE(static_cast<CAlertItem*>(found)->m_pStockKey, nullptr) << symbol;
    }
    EXPECT_EQ(bundled::SubscriptionCount("2330.TW", 1), 1);
    EXPECT_EQ(bundled::SubscriptionCount("2317.TW", 1), 0);
    EXPECT_EQ(manager.Fini(), 1);
}

TEST_F(ManagerDispatch, UpdateAlertMapActsOnlyOnADifference)
{
    Folder folder("update");
    folder.WriteList({ { "2330.TW" } });
    TestManager manager;
    ASSERT_EQ(manager.Init(folder.Path(), "u", nullptr, "/s/"), 1);
    const bundled::LmsCallRecord changed { "", -1, 39, "" };

    CAlertMap<CAlertItem> same;
    manager.GetAlertMap(same);
    bundled::ClearLmsCalls();
    manager.UpdateAlertMap(same);
    EXPECT_TRUE(bundled::LmsCalls().empty());
    EXPECT_EQ(bundled::SubscriptionCount("2330.TW", 1), 1);

    // Columns: the new map's items and sound flag, the subscriptions of 2330.TW and 2317.TW after.
    struct Case {
        std::initializer_list<ItemSpec> items;
        bool sound;
        int subs2330;
        int subs2317;
    } const cases[] = {
        { { { "2330.TW" }, { "2317.TW" } }, false, 1, 1 },
        { { { "2317.TW" } }, false, 0, 1 },
        { { { "2317.TW" } }, true, 0, 1 },
        { { { "2317.TW", false } }, true, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.items.size() << " items, first " << c.items.begin()->symbol << ", sound " << c.sound);
        CAlertMap<CAlertItem> map;
        FillMap(map, c.items, c.sound, folder.File("alert.wav"));
        bundled::ClearLmsCalls();
        manager.UpdateAlertMap(map);
        EXPECT_EQ(bundled::LmsCalls(), std::vector<bundled::LmsCallRecord> { changed });
        EXPECT_EQ(CVuRedodMgr::AlertMap().m_bSoundEnable, c.sound ? 1 : 0);
        EXPECT_EQ(bundled::SubscriptionCount("2330.TW", 1), c.subs2330);
        EXPECT_EQ(bundled::SubscriptionCount("2317.TW", 1), c.subs2317);
    }
    EXPECT_EQ(manager.Fini(), 1);
}

TEST_F(ManagerDispatch, FeedDeliveryWhileTheMapChangesAndManagersCycle)
{
    bundled::SessionOptions options;
    options.recordsPerSymbol = 60;
    const bundled::SymbolDirectory directory = bundled::SymbolDirectory::Bundled();
    const bundled::SimulatedSession session(directory, options);
    std::vector<bundled::TimedRecord> records = bundled::BuildSession(session.Events());
    ASSERT_GT(records.size(), 1000u);
    const std::size_t total = records.size();

    // Trade volume conditions on every symbol fire on most trades, so firings keep coming.
    std::vector<ItemSpec> everySymbol;
    for (const bundled::SymbolRecord& symbol : directory.Symbols())
        everySymbol.push_back({ symbol.id.c_str(), true, 51 });
    Folder folder("stress");
    folder.WriteList(everySymbol);
    Folder other("stress-other");
    other.WriteList(everySymbol);
    TestManager manager;
    ASSERT_EQ(manager.Init(folder.Path(), "u", nullptr, "/s/"), 1);
    bundled::ClearAlertCenterArrivals();
    bundled::AttachAlertManager(&manager);
    CountingSink sink;
    ASSERT_EQ(AlertService().AdviseAlertSink(&sink), 1);
    bundled::FeedPlayer player(std::move(records));
    // The session's day spread over a fifth of a second: the records keep coming between and
    // during the map changes below, and most find the manager registered.
    player.Start(100000);

    // A firing records its history entry, reports to the alert center and reaches the sink as an
    // item under the lock, so under the lock the three agree exactly; the center never sees one
    // record fire one condition twice.
    const auto checkOnce = [&sink] {
        const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
        const std::vector<bundled::AlertCenterArrival> arrivals = bundled::AlertCenterArrivals();
        EXPECT_EQ(static_cast<std::size_t>(TotalHistCount()), arrivals.size());
        EXPECT_EQ(sink.Take(), arrivals.size());
        std::set<std::pair<std::string, std::int32_t>> seen;
        for (const bundled::AlertCenterArrival& a : arrivals)
            EXPECT_TRUE(seen.emplace(a.symbolId, a.tickNo).second) << a.symbolId << " tick " << a.tickNo;
        return arrivals.size();
    };
    std::size_t fired = 0;
    int cycles = 0;
    while (!player.Finished() || cycles < 3) {
        CAlertMap<CAlertItem> map;
        std::vector<ItemSpec> some(everySymbol.begin() + cycles % 2, everySymbol.end());
        FillMap(map, some);
        manager.UpdateAlertMap(map);
        manager.GetAlertMap(map);
        EXPECT_EQ(manager.AlertParamUpdate(), 1);
        {
            // Switching folders saves the day in the old folder and loads the other's (absent)
            // history: the arrivals start afresh with it. Holding the lock across the switch keeps
            // a record from firing in between.
            const detail::WriteGuard guard(CVuRedodMgr::AlertWLock());
            fired += checkOnce();
            manager.ResetFolder(other.Path(), "/s/");
            bundled::ClearAlertCenterArrivals();
        }
        fired += checkOnce();
        EXPECT_EQ(manager.Fini(), 1);
        // The next start begins a day without firings, as the arrivals do.
        folder.RemoveHistory();
        other.RemoveHistory();
        bundled::ClearAlertCenterArrivals();
        sink.Take();
        ASSERT_EQ(manager.Init(folder.Path(), "u", nullptr, "/s/"), 1);
        ++cycles;
    }
    ASSERT_TRUE(player.WaitFor(30s));
    EXPECT_EQ(player.Delivered(), total);
    fired += checkOnce();
    EXPECT_EQ(AlertService().UnadviseAlertSink(&sink), 1);
    bundled::DetachAlertManager(&manager);
    EXPECT_EQ(manager.Fini(), 1);
    EXPECT_EQ(bundled::SubscriptionCount("2330.TW", 1), 0);
    EXPECT_GT(fired, 0u);
}

} // namespace
