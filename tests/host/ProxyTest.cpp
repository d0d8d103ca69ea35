// The bundled proxy: callback registration racing with delivery, subscriptions, symbol
// information, the quote store and the quote keys answering from it.
#include "host/HVProxy.h"
#include "host/bundled/ProxyControl.h"
#include "host/bundled/QuoteStore.h"
#include "host/bundled/RecordBuilder.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "records/FieldAccess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr std::int32_t kNoValue = INT32_MIN;

// Quote type 2 holds the previous close (6), high and low (10, 11), inner and outer volume
// (14, 15) and the bid levels (22...); tick type 1 the time, last, bid, ask and volumes (47 to 52).
std::vector<unsigned char> QuoteRecord(const char* symbolId, std::vector<std::pair<std::int32_t, double>> fields)
{
    bundled::FeedEvent event;
    // Times are HHMMSS written as one number: 90000 is 09:00:00.
    event.time = 90000;
    event.symbolId = symbolId;
    event.kind = 1;
    event.quoteType = 2;
    event.quoteFields = std::move(fields);
    return bundled::BuildRecord(event);
}

std::vector<unsigned char> TickRecord(const char* symbolId, std::int32_t tickNo, std::vector<std::pair<std::int32_t, std::int32_t>> fields)
{
    bundled::FeedEvent event;
    event.time = 90001;
    event.symbolId = symbolId;
    event.kind = 2;
    event.tickType = 1;
    event.tickNo = tickNo;
    event.tickFields = std::move(fields);
    return bundled::BuildRecord(event);
}

// Passes the vector's true size, so the proxy can check the lengths in the header against it. The
// result tells whether the record was accepted, not whether anyone was listening.
bool Deliver(const std::vector<unsigned char>& record)
{
    return bundled::DeliverRecord(reinterpret_cast<const AlertDataNotify::AlertData*>(record.data()), record.size());
}

// Callbacks are plain functions, so what they see lives here.
std::atomic<int> g_calls {0};
// Callbacks running at this moment. SetUp leaves it alone, since each call takes back what it
// added.
std::atomic<int> g_inside {0};
// Raised by the test once HVRemoveAlertEvent has returned; a callback that sees it is running too
// late and latches g_lateCall.
std::atomic<bool> g_removed {false};
std::atomic<bool> g_lateCall {false};

void CountingProc(AlertDataNotify::AlertData*)
{
    ++g_inside;
    // Staying a little widens the window in which a removal could return too early.
    std::this_thread::yield();
    if (g_removed)
        g_lateCall = true;
    // Counted before g_inside drops, so the test can notice a new call while this one is still
    // inside, which is the moment a removal has to handle.
    ++g_calls;
    --g_inside;
}

// Runs the removal from inside the delivery. A removal that waited for this very call to finish
// would never return.
void SelfRemovingProc(AlertDataNotify::AlertData*)
{
    ++g_calls;
    EXPECT_EQ(HVRemoveAlertEvent(SelfRemovingProc), 1);
}

void ScribblingProc(AlertDataNotify::AlertData* record)
{
    record->nKind = 77;
    ++g_calls;
}

// The quote store and the callback list belong to the process, so each test starts from an empty
// store and takes its callbacks out again, even when an assertion ended it early. Removing a
// callback that is not registered just returns 0.
class ProxyTest : public testing::Test {
protected:
    void SetUp() override
    {
        bundled::QuoteStore::Instance().Clear();
        g_calls = 0;
        g_removed = false;
        g_lateCall = false;
    }
    void TearDown() override
    {
        HVRemoveAlertEvent(CountingProc);
        HVRemoveAlertEvent(ScribblingProc);
        SetProcessCodePage(CP_BIG5);
    }
};

TEST_F(ProxyTest, RegistersACallbackOnceAndRemovesItOnce)
{
    EXPECT_EQ(HVAddAlertEvent(nullptr), 0);
    EXPECT_EQ(HVAddAlertEvent(CountingProc), 1);
    EXPECT_EQ(HVAddAlertEvent(CountingProc), 1);
    ASSERT_TRUE(Deliver(TickRecord("2330.TW", 1, {{48, 105000}})));
    EXPECT_EQ(g_calls, 1) << "a second add must not deliver each record twice";
    EXPECT_EQ(HVRemoveAlertEvent(CountingProc), 1);
    EXPECT_EQ(HVRemoveAlertEvent(CountingProc), 0);
    ASSERT_TRUE(Deliver(TickRecord("2330.TW", 2, {{48, 105000}})));
    EXPECT_EQ(g_calls, 1);
}

TEST_F(ProxyTest, NoCallbackRunsAfterItsRemovalReturns)
{
    std::atomic<bool> stop {false};
    const std::vector<unsigned char> record = TickRecord("2330.TW", 1, {{48, 105000}});
    std::vector<std::thread> deliverers;
    for (int i = 0; i < 2; ++i)
        deliverers.emplace_back([&] {
            while (!stop)
                Deliver(record);
        });
    // Each round registers, waits until a deliverer has called, and removes while both threads
    // keep delivering, so the removal can meet a call in progress.
    for (int round = 0; round < 200 && !g_lateCall; ++round) {
        // Cleared before the callback is added; otherwise a legitimate first call of this round
        // would count as late.
        g_removed = false;
        const int before = g_calls;
        ASSERT_EQ(HVAddAlertEvent(CountingProc), 1);
        const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (g_calls == before && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        ASSERT_GT(g_calls, before) << "round " << round << ": the callback was never called";
        ASSERT_EQ(HVRemoveAlertEvent(CountingProc), 1);
        // Set only after the removal has returned, so a callback that reads true has run past it.
        g_removed = true;
        EXPECT_EQ(g_inside, 0) << "round " << round << ": a delivery was still inside the callback";
    }
    // The deliverers loop until this is set, so it has to come before the joins.
    stop = true;
    for (auto& thread : deliverers)
        thread.join();
    EXPECT_FALSE(g_lateCall) << "a callback ran after HVRemoveAlertEvent returned";
}

TEST_F(ProxyTest, ACallbackCanRemoveItself)
{
    ASSERT_EQ(HVAddAlertEvent(SelfRemovingProc), 1);
    const std::vector<unsigned char> record = TickRecord("2330.TW", 1, {{48, 105000}});
    // The first delivery calls the callback, which removes itself; the second finds nobody, so the
    // count stays at 1.
    std::thread deliverer([&] {
        Deliver(record);
        Deliver(record);
    });
    deliverer.join();
    EXPECT_EQ(g_calls, 1);
    EXPECT_EQ(HVRemoveAlertEvent(SelfRemovingProc), 0);
}

TEST_F(ProxyTest, CallbacksGetACopyOfAWellFormedRecordOnly)
{
    ASSERT_EQ(HVAddAlertEvent(ScribblingProc), 1);
    std::vector<unsigned char> record = TickRecord("2330.TW", 1, {{48, 105000}});
    ASSERT_TRUE(Deliver(record));
    EXPECT_EQ(reinterpret_cast<const AlertDataNotify::AlertData*>(record.data())->nKind, 2);

    // Lengths the record does not hold: short of the header, short of the tick, negative.
    EXPECT_FALSE(bundled::DeliverRecord(reinterpret_cast<const AlertDataNotify::AlertData*>(record.data()), 54));
    // The header takes 55 bytes, so the 54 above is one too few; here the header is whole and only
    // the last byte of the tick is missing.
    EXPECT_FALSE(bundled::DeliverRecord(reinterpret_cast<const AlertDataNotify::AlertData*>(record.data()), record.size() - 1));
    auto* header = reinterpret_cast<AlertDataNotify::AlertData*>(record.data());
    header->nQuoteLen = -1;
    EXPECT_FALSE(Deliver(record));
    EXPECT_FALSE(bundled::DeliverRecord(nullptr, 100));
    EXPECT_EQ(g_calls, 1);
}

TEST_F(ProxyTest, CountsSubscriptionsPerSymbolAndKind)
{
    EXPECT_EQ(HVGetSymbol("9999.TW"), nullptr);
    EXPECT_EQ(HVGetSymbol(nullptr), nullptr);
    // Other code in the process may already hold the symbol, so the counts are compared with where
    // they started.
    const int uses = bundled::SymbolUseCount("2454.TW");
    const int kind1 = bundled::SubscriptionCount("2454.TW", 1);
    const int kind8 = bundled::SubscriptionCount("2454.TW", 8);

    HVSymbolHandle handle = HVGetSymbol("2454.TW");
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(bundled::SymbolUseCount("2454.TW"), uses + 1);
    EXPECT_EQ(HVSymbolAddTick(handle, 1, 2), 1);
    // A repeated add counts again, so two removals are needed to get back to the start. Callbacks
    // differ: adding one twice keeps a single registration.
    EXPECT_EQ(HVSymbolAddTick(handle, 1, 2), 1);
    EXPECT_EQ(HVSymbolAddTick(handle, 8, 2), 1);
    EXPECT_EQ(bundled::SubscriptionCount("2454.TW", 1), kind1 + 2);
    EXPECT_EQ(bundled::SubscriptionCount("2454.TW", 8), kind8 + 1);
    EXPECT_EQ(bundled::SubscriptionCount("2317.TW", 1), 0) << "counts are per symbol";

    EXPECT_EQ(HVSymbolRemoveTick(handle, 8, 2), 1);
    EXPECT_EQ(HVSymbolRemoveTick(handle, 8, 2), 0) << "below 0";
    EXPECT_EQ(HVSymbolRemoveTick(handle, 8, 1), 0) << "modes are counted apart";
    EXPECT_EQ(HVSymbolAddTick(handle, 0, 2), 0);
    EXPECT_EQ(HVSymbolAddTick(handle, 1, 3), 0);
    EXPECT_EQ(HVSymbolAddTick(nullptr, 1, 2), 0);
    EXPECT_EQ(bundled::SubscriptionCount("2454.TW", 8), kind8);
    EXPECT_EQ(HVSymbolRemoveTick(handle, 1, 2), 1);
    EXPECT_EQ(HVSymbolRemoveTick(handle, 1, 2), 1);
    EXPECT_EQ(bundled::SubscriptionCount("2454.TW", 1), kind1);

    EXPECT_EQ(HVReleaseSymbol(handle), 1);
    EXPECT_EQ(bundled::SymbolUseCount("2454.TW"), uses);
    // Only when this test was the sole user is the handle dead after its release. Otherwise the
    // symbol is still in use, and a second release would take away someone else's count.
    if (uses == 0) {
        EXPECT_EQ(HVReleaseSymbol(handle), 0);
        EXPECT_EQ(HVSymbolAddTick(handle, 1, 2), 0) << "a released handle is refused";
    }
}

TEST_F(ProxyTest, SymbolInfoPutsTheNameAtByte42InTheProcessCodePage)
{
    const bundled::SymbolRecord* symbol = bundled::CurrentDirectory().Find("2330.TW");
    ASSERT_NE(symbol, nullptr);
    // Columns: code page, the directory name it shows.
    const struct {
        unsigned codePage;
        std::string name;
    } cases[] = {{CP_BIG5, symbol->nameTraditional}, {CP_GBK, symbol->nameSimplified}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.codePage);
        ASSERT_TRUE(SetProcessCodePage(c.codePage));
        // Layout of the 94 bytes: a 16-bit exchange code at 0, the symbol ID from byte 2, the name
        // from byte 42, and a zero at byte 93.
        unsigned char buffer[94] = {};
        ASSERT_NE(HVGetSymbolInfo("2330.TW", buffer), 0);
        std::int16_t exchange;
        std::memcpy(&exchange, buffer, sizeof exchange);
        EXPECT_EQ(exchange, 1);
        EXPECT_STREQ(reinterpret_cast<const char*>(buffer + 2), "2330.TW");
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer + 42)), Utf8ToCodePage(c.name, c.codePage));
        EXPECT_EQ(buffer[93], 0);
    }
    unsigned char untouched[94];
    // Filled with a pattern so that a write shows: an unknown symbol returns 0 and leaves the
    // start of the name as it was.
    std::memset(untouched, 0x5a, sizeof untouched);
    EXPECT_EQ(HVGetSymbolInfo("9999.TW", untouched), 0);
    EXPECT_EQ(untouched[42], 0x5a);
}

TEST_F(ProxyTest, StoreKeepsTheLatestQuoteAndTickApart)
{
    // The visitor runs only if the store knows the symbol, so for others both values keep their
    // initial kNoValue.
    const auto read = [](const char* id, std::int32_t quoteField, std::int32_t tickField) {
        std::pair<std::int32_t, std::int32_t> values {kNoValue, kNoValue};
        bundled::QuoteStore::Instance().Read(id, [&](const AlertDataNotify::AlertData& record) {
            values = {GetQuoteInt(&record, quoteField), GetTickInt(&record, tickField)};
        });
        return values;
    };
    // The store was just cleared, so Read has to return false without running the visitor, whose
    // FAIL would report it.
    EXPECT_FALSE(bundled::QuoteStore::Instance().Read("2330.TW", [](const auto&) { FAIL(); }));
    ASSERT_TRUE(Deliver(QuoteRecord("2330.TW", {{6, 104500}})));
    EXPECT_EQ(read("2330.TW", 6, 49), std::make_pair(104500, kNoValue));
    ASSERT_TRUE(Deliver(TickRecord("2330.TW", 7, {{49, 104000}})));
    EXPECT_EQ(read("2330.TW", 6, 49), std::make_pair(104500, 104000)) << "a tick keeps the quote";
    ASSERT_TRUE(Deliver(QuoteRecord("2330.TW", {{6, 103000}})));
    EXPECT_EQ(read("2330.TW", 6, 49), std::make_pair(103000, 104000)) << "a quote keeps the tick";
    EXPECT_EQ(read("2317.TW", 6, 49), std::make_pair(kNoValue, kNoValue)) << "symbols are kept apart";
}

TEST_F(ProxyTest, StockKeyAnswersFromTheLatestRecord)
{
    CStockKey unknown;
    EXPECT_EQ(unknown.Setup("9999.TW", 1, nullptr, "user1", 1, false), 0);
    // A key whose Setup failed has no symbol, so not even a notice sent without one concerns it.
    EXPECT_EQ(unknown.OnHVSDataNotify(CStockKey::kNotifyAllReset, 0), 0);

    CStockKey key;
    ASSERT_NE(key.Setup("TXF.TF", 1, nullptr, "user1", 1, false), 0);
    CString text;
    EXPECT_EQ(key.GetTickFieldString(0, 0, 48, text, 0), kNoValue);
    EXPECT_EQ(text, "--");
    EXPECT_EQ(key.GetFieldString(6, text, 0), kNoValue);
    EXPECT_EQ(text, "--");
    EXPECT_EQ(key.GetFieldString(176, text, 0), 1) << "the trade unit is static";

    ASSERT_TRUE(Deliver(QuoteRecord("TXF.TF", {{6, 22950}, {14, 300}, {15, 700}})));
    ASSERT_TRUE(Deliver(TickRecord("TXF.TF", 12, {{48, 23000}, {49, 22990}, {50, 999999999}, {51, 4}})));
    // Columns: field, flag, raw value, text; from the records above (no decimals for TXF).
    const struct {
        int field;
        // Flag 1 puts a plus sign before a positive value; a negative one just keeps its minus.
        int flag;
        // Fields 78 to 80 are worked out from both records: 78 is last minus previous close, 23000
        // - 22950 = 50; 79 is that change in hundredths of a percent, 50 / 22950 = 0.2179 %, so
        // 22; 80 is the outer share of the volume, 700 / (300 + 700) = 70 %, so 7000. Field 52 was
        // not delivered and gives the marker.
        std::int32_t raw;
        const char* text;
    } ticks[] = {
        {48, 0, 23000, "23000"}, {49, 0, 22990, "22990"}, {50, 0, 999999999, "999999999"},
        {51, 0, 4, "4"},         {78, 1, 50, "+50"},      {79, 0, 22, "0.22"},
        {80, 1, 7000, "+70.00"}, {52, 0, kNoValue, "--"},
    };
    for (const auto& c : ticks) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " flag " << c.flag);
        EXPECT_EQ(key.GetTickFieldString(0, 0, c.field, text, c.flag), c.raw);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(key.GetTickField(0, 0, c.field), c.raw);
    }
    // The pair 0, 0 asks for the latest tick; given numbers must name the tick that is stored,
    // here 12.
    EXPECT_EQ(key.GetTickField(12, 12, 48), 23000);
    EXPECT_EQ(key.GetTickField(11, 11, 48), kNoValue) << "the store keeps no older tick";
    EXPECT_EQ(key.GetField(14), 300);
    EXPECT_EQ(key.GetFieldString(6, text, 0), 22950);
    EXPECT_EQ(text, "22950");

    // This tick brings no previous close, so the change is taken against the one from the earlier
    // quote: 22900 - 22950 = -50.
    ASSERT_TRUE(Deliver(TickRecord("TXF.TF", 13, {{48, 22900}})));
    EXPECT_EQ(key.GetTickFieldString(0, 0, 78, text, 1), -50);
    EXPECT_EQ(text, "-50");
}

TEST_F(ProxyTest, StockKeyAttributesAndNotifications)
{
    CStockKey key;
    ASSERT_NE(key.Setup("TXF.TF", 1, nullptr, "user1", 1, false), 0);
    const bundled::SymbolRecord* symbol = bundled::CurrentDirectory().Find("TXF.TF");
    ASSERT_NE(symbol, nullptr);
    CString readId;
    EXPECT_NE(key.GetReadID(readId, 0), 0);
    EXPECT_EQ(readId, symbol->readId.c_str());
    EXPECT_EQ(key.GetSymbolType(), symbol->symbolType);
    EXPECT_EQ(key.GetExchID(), symbol->exchange);

    // Columns: kind, symbol text (null for none), whether it concerns the key.
    const struct {
        // Kind 1 concerns the key without any symbol; kind 3 only when the text is exactly its ID
        // or its read ID, case included; kind 2 does not, even with the key's own ID.
        WPARAM kind;
        const char* symbol;
        bool concerns;
    } notices[] = {
        {1, nullptr, true},      {3, "TXF.TF", true}, {3, symbol->readId.c_str(), true},
        {3, "MXF.TF", false},    {3, "txf.tf", false}, {3, nullptr, false}, {2, "TXF.TF", false},
    };
    for (const auto& c : notices) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " symbol " << (c.symbol ? c.symbol : "(none)"));
        EXPECT_EQ(key.OnHVSDataNotify(c.kind, reinterpret_cast<LPARAM>(c.symbol)) != 0, c.concerns);
    }

    CStockKey priced;
    ASSERT_NE(priced.Setup("2330.TW", 1, nullptr, "user1", 1, false), 0);
    // Columns: field, value, format; 2330.TW has two decimals.
    const struct {
        int field;
        // Fields 48 and 79 get two decimals here. The volume fields 51 and 52 go by the value
        // instead: 2.5 gets three decimals, the whole 3.0 gets none.
        double value;
        const char* format;
    } formats[] = {{48, 1045.0, "%.2f"}, {51, 2.5, "%.3f"}, {52, 3.0, "%.0f"}, {79, 1.0, "%.2f"}};
    for (const auto& c : formats) {
        SCOPED_TRACE(testing::Message() << "field " << c.field << " value " << c.value);
        EXPECT_EQ(priced.GetEMGStockFormat(c.field, c.value), c.format);
    }
}

} // namespace
