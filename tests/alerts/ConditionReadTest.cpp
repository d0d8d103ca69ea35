// The resolved reading of alert conditions: the record facts' direct field readers against
// GetFieldNumber, each condition's planned reading against the reading built from GetFieldText and
// FormatFieldValue, the readings kept for a record against readings made alone, and a condition
// planned again when its definition is rewritten in place.
#include "alerts/AlertItem.h"
#include "alerts/ConditionRead.h"
#include "alerts/FieldText.h"
#include "alerts/RecordFacts.h"
#include "host/bundled/AlertDataCenterControl.h"
#include "host/bundled/RecordBuilder.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/lmStock.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"
#include "records/Field.h"

#include "support/Conditions.h"
#include "support/HostedManager.h"
#include "support/ProcessState.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using AlertDataNotify::AlertData;

constexpr std::int32_t kNoValue = INT32_MIN;
constexpr std::int32_t kMarket = 999999999;

std::uint64_t Bits(double d) { return std::bit_cast<std::uint64_t>(d); }

// Symbols of the types the readers tell apart: listed stock (1), future (2), option (3), index (6,
// subtype 1), lots and odd shares (12), Hong Kong (16, subtype 1), US units (16, subtype 2, whose
// volumes abbreviate), A shares (15), quoted by bid (17), and one the directory does not know.
// columns: id|exchange|code|name|name|type|subtype|decimals|trade unit|read ID|previous close
constexpr const char* kSymbols = "STK.TW|1|STK|S|S|1|0|2|1000|STK.TW|100\n"
                                 "FUT.TF|3|FUT|F|F|2|0|0|1|FUT.TF|100\n"
                                 "OPT.TF|3|OPT|O|O|3|0|1|1|OPT.TF|100\n"
                                 "IDX.TW|1|IDX|I|I|6|1|2|1|IDX.TW|100\n"
                                 "ODD.TW|1|ODD|D|D|12|0|2|1000|ODD.TW|100\n"
                                 "HKS.HK|7|HKS|H|H|16|1|3|100|HKS.HK|100\n"
                                 "USX.US|12|USX|U|U|16|2|2|10|USX.US|100\n"
                                 "ASH.SH|8|ASH|A|A|15|3|2|100|ASH.SH|100\n"
                                 "FXB.FX|5|FXB|B|B|17|0|4|1|FXB.FX|100\n";
const char* const kIds[] = { "STK.TW", "FUT.TF", "OPT.TF", "IDX.TW", "ODD.TW",
                             "HKS.HK", "USX.US", "ASH.SH", "FXB.FX", "NONE.TW" };

// Raw values that take every branch: ordinary prices and volumes, 0, the markers, a negative.
const std::int32_t kSamples[] = { 10450, 10450, 5, 1, 0, kNoValue, kMarket, -999999999, -5, 123456789 };

class ConditionRead : public testing::Test {
protected:
    void SetUp() override
    {
        testing_support::ResetProcessState();
        CStockKey::SetExchInfo();
        bundled::InstallDirectory(bundled::SymbolDirectory::Parse(kSymbols));
    }
    void TearDown() override
    {
        testing_support::ResetProcessState();
        bundled::ClearAlertCenterArrivals();
        bundled::InstallDirectory(bundled::SymbolDirectory::Bundled());
        CStockKey::FreeExchInfo();
    }
};

// Field 5 is a byte; quote type 4 tells its two layouts by it ('4' or '5').
double BoardByte(std::int32_t quoteType, std::mt19937& random)
{
    if (quoteType == 4)
        return random() % 2 == 0 ? '4' : '5';
    return 3;
}

// A record of the types with every field they hold drawn from the samples (the date a real one,
// so that the date field reads).
std::vector<unsigned char> RandomRecord(const char* id, std::int32_t quoteType, std::int32_t tickType,
                                       std::mt19937& random)
{
    std::uniform_int_distribution<std::size_t> pick(0, std::size(kSamples) - 1);
    bundled::FeedEvent event;
    event.time = random() % 2 == 0 ? 0 : 90507;
    event.symbolId = id;
    event.kind = 2;
    event.quoteType = quoteType;
    event.tickType = tickType;
    const std::int32_t fields[] = { 5,  6,  13, 14, 15, 22, 23, 32, 33,  47,  48,
                                    49, 50, 51, 52, 66, 82, 83, 128, 229, 1001 };
    for (const std::int32_t field : fields) {
        if (bundled::QuoteTypeHolds(quoteType, field))
            event.quoteFields.emplace_back(field, field == 5 ? BoardByte(quoteType, random)
                                                  : field == 66 ? static_cast<double>(pick(random)) * 0.75 - 2
                                                                : kSamples[pick(random)]);
        if (bundled::TickTypeHolds(tickType, field))
            event.tickFields.emplace_back(field, kSamples[pick(random)]);
    }
    if (bundled::QuoteTypeHolds(quoteType, 3))
        event.quoteFields.emplace_back(3, 1704427200);
    return bundled::BuildRecord(event);
}

// Every field that the record facts keep, read through them in one order and then again (from
// what they keep), against GetFieldNumber of the same record: every quote type with every tick
// type, for symbols of each type. Expected: the generic reader's raw value, shown flag and number.
TEST_F(ConditionRead, KeptFieldsEqualTheGenericReading)
{
    const std::int32_t fields[] = { 3, 5, 6, 13, 14, 15, 47, 48, 49, 50, 51, 52, 66, 72, 74, 78, 79, 80, 82, 83 };
    std::mt19937 random(11);
    for (const char* id : kIds) {
        for (std::int32_t quoteType = 1; quoteType <= 24; ++quoteType) {
            for (std::int32_t tickType = 0; tickType <= 52; ++tickType) {
                std::vector<unsigned char> bytes = RandomRecord(id, quoteType, tickType, random);
                auto* const record = reinterpret_cast<AlertData*>(bytes.data());
                detail::RecordFacts facts(record);
                for (int pass = 0; pass < 2; ++pass) {
                    for (const std::int32_t field : fields) {
                        SCOPED_TRACE(testing::Message() << id << " quote type " << quoteType << " tick type "
                                                        << tickType << " field " << field << " pass " << pass);
                        const detail::FieldNumber expected = detail::GetFieldNumber(record, field);
                        const detail::FieldNumber got = facts.Number(field);
                        ASSERT_EQ(got.raw, expected.raw);
                        ASSERT_EQ(got.shown, expected.shown);
                        ASSERT_EQ(Bits(got.value), Bits(expected.value)) << got.value << " against " << expected.value;
                    }
                }
            }
        }
    }
}

bool IsAbsent(const CString& text) { return text.IsEmpty() || text == "--"; }

bool CarriesInnerOuter(std::int32_t type)
{
    for (const std::int32_t carrying : { 1, 2, 3, 4, 6, 9, 11, 12, 13, 16 })
        if (type == carrying)
            return true;
    return false;
}

// A condition's value as the evaluation rules state it, from the record's field texts.
struct GenericReading {
    bool read {};
    double x {};
    std::string text;
};

GenericReading ReadGenerically(const AlertData* p, const AlertInfo& c)
{
    const std::int32_t field = c.Field;
    const std::int32_t type = GetItemSymbolType(p);
    CString s;
    std::int32_t r = kNoValue;
    bool abbreviated = false;
    bool market = false;
    const auto scaled = [&](std::int32_t raw) {
        r = raw;
        abbreviated = FormatFieldValue(p, s, raw, field) != FALSE;
    };
    if (c.TickID == -10) {
        if (field == 80) {
            r = GetFieldText(p, 80, s);
        } else if (field == 14 || field == 15) {
            CString unused;
            scaled(CarriesInnerOuter(type) ? GetFieldText(p, field, unused) : kNoValue);
        } else {
            return {};
        }
    } else if (c.TickID == 1 || c.TickID == 5 || c.TickID == 8) {
        if (field == 48 || field == 66 || field == 78 || field == 79 || field == 80) {
            r = GetFieldText(p, field, s);
        } else if (field == 49 || field == 50) {
            r = GetFieldText(p, field, s);
            if (r == kMarket) {
                r = GetFieldText(p, 48, s);
                market = true;
            } else if (r == -999999999) {
                r = kNoValue;
            }
        } else if ((field == 51 || field == 52) && type == 12) {
            CString unused;
            const std::int32_t u = GetFieldText(p, 128, unused);
            const std::int32_t w = GetFieldText(p, field, s);
            const std::int32_t f = GetFieldText(p, field == 51 ? 229 : 1001, unused);
            if (u == kNoValue || w == kNoValue || f == kNoValue)
                return {};
            const double shares = static_cast<double>(w) * u + f;
            const double d = shares / u;
            const CString format = GetVolumeFormat(p, 51, d);
            if (!format.IsEmpty())
                s.Format(format, d);
            r = field == 51 ? w : (shares == kNoValue ? kNoValue : 0);
        } else {
            CString unused;
            scaled(GetFieldText(p, field, unused));
        }
    } else {
        return {};
    }
    if (r == kNoValue || IsAbsent(s))
        return {};
    double x = std::strtod(s, nullptr);
    if (abbreviated)
        x *= s.Find('K') >= 0 ? 1000 : s.Find('M') >= 0 ? 1000000 : 1;
    return { true, x, market ? "999999999" : s.str() };
}

// Each watchable field, with every TickID class and condition type, on records of every quote
// type with a sample of tick types, for symbols of each type: the planned reading and the text a
// firing would record against the generic reading.
TEST_F(ConditionRead, PlannedReadingEqualsTheGenericReading)
{
    const std::int32_t tickTypes[] = { 0, 1, 2, 8, 10, 11, 13, 22, 24, 38, 43, 52 };
    std::mt19937 random(5);
    for (const char* id : kIds) {
        for (std::int32_t quoteType = 1; quoteType <= 24; ++quoteType) {
            for (const std::int32_t tickType : tickTypes) {
                std::vector<unsigned char> bytes = RandomRecord(id, quoteType, tickType, random);
                auto* const record = reinterpret_cast<AlertData*>(bytes.data());
                detail::RecordFacts facts(record);
                for (const std::int32_t field : detail::kWatchableFields) {
                    for (const std::int32_t tickID : { 1, 5, 8, -10, 0 }) {
                        for (std::int32_t type = 1; type <= 4; ++type) {
                            SCOPED_TRACE(testing::Message() << id << " quote type " << quoteType << " tick type "
                                                            << tickType << " field " << field << " TickID " << tickID
                                                            << " condition type " << type);
                            AlertInfo c;
                            InitAlertInfo(c);
                            c.Field = field;
                            c.TickID = tickID;
                            c.Type = type;
                            detail::ConditionPlan plan;
                            detail::MakePlan(plan, c);
                            EXPECT_EQ(plan.lastPriceCross, field == 48 && type == 2);
                            detail::Reading reading;
                            const bool read = detail::ReadCondition(plan, c, facts, reading);
                            const GenericReading expected = ReadGenerically(record, c);
                            ASSERT_EQ(read, expected.read);
                            if (!read)
                                continue;
                            EXPECT_EQ(Bits(reading.value.x), Bits(expected.x))
                                << reading.value.x << " against " << expected.x;
                            EXPECT_EQ(detail::ValueText(facts, reading).str(), expected.text);
                        }
                    }
                }
            }
        }
    }
}

// The readings that the evaluation shares between the conditions of one record: every watchable
// field with every TickID class, in one order and then again, so that a field read first by one
// rule is read by another while the first is kept. Expected: each equals the reading of the same
// condition through facts of its own.
TEST_F(ConditionRead, ReadingsKeptForTheRecordEqualReadingsMadeAlone)
{
    const std::int32_t tickTypes[] = { 0, 1, 2, 8, 10, 11, 13, 22, 24, 38, 43, 52 };
    std::mt19937 random(7);
    for (const char* id : kIds) {
        for (std::int32_t quoteType = 1; quoteType <= 24; ++quoteType) {
            for (const std::int32_t tickType : tickTypes) {
                std::vector<unsigned char> bytes = RandomRecord(id, quoteType, tickType, random);
                auto* const record = reinterpret_cast<AlertData*>(bytes.data());
                detail::RecordFacts shared(record);
                for (int pass = 0; pass < 2; ++pass) {
                    for (const std::int32_t tickID : { 1, -10, 5, 0 }) {
                        for (const std::int32_t field : detail::kWatchableFields) {
                            SCOPED_TRACE(testing::Message() << id << " quote type " << quoteType << " tick type "
                                                            << tickType << " field " << field << " TickID " << tickID
                                                            << " pass " << pass);
                            AlertInfo c;
                            InitAlertInfo(c);
                            c.Field = field;
                            c.TickID = tickID;
                            c.Type = 3;
                            detail::ConditionPlan plan;
                            detail::MakePlan(plan, c);
                            detail::Reading scratch;
                            const detail::Reading* const kept = detail::ReadConditionOnce(plan, c, shared, scratch);
                            detail::RecordFacts alone(record);
                            detail::Reading expected;
                            ASSERT_EQ(kept != nullptr, detail::ReadCondition(plan, c, alone, expected));
                            if (kept == nullptr)
                                continue;
                            EXPECT_EQ(Bits(kept->value.x), Bits(expected.value.x));
                            EXPECT_EQ(kept->value.abbreviated, expected.value.abbreviated);
                            EXPECT_EQ(kept->value.marketQuote, expected.value.marketQuote);
                            EXPECT_EQ(kept->value.marketText, expected.value.marketText);
                            EXPECT_EQ(detail::ValueText(shared, *kept).str(), detail::ValueText(alone, expected).str());
                        }
                    }
                }
            }
        }
    }
}

// A condition rewritten in place through the item's record between two records of last price
// 100.00, bid 99.95 and ask 100.05: the second evaluation reads and compares what the condition
// holds then. The condition starts as last price above 100.01, which the first record leaves
// outside (Armed 1). Columns: the rewrite; whether the second record fires, Armed and CrossSide
// after it, by the comparison rules for the rewritten condition.
TEST_F(ConditionRead, RewrittenConditionIsPlannedAgain)
{
    struct Case {
        const char* what;
        void (*rewrite)(AlertInfo&);
        bool fires;
        std::int32_t armed, crossSide;
    };
    const Case cases[] = {
        { "unchanged", [](AlertInfo&) {}, false, 1, 2 },
        { "Field to the ask", [](AlertInfo& c) { c.Field = 50; }, true, 0, 2 },
        { "to the ask, TickID 5", [](AlertInfo& c) { c.Field = 50; c.TickID = 5; }, true, 0, 2 },
        { "to the ask, TickID 0", [](AlertInfo& c) { c.Field = 50; c.TickID = 0; }, false, 1, 2 },
        { "to the ask, TickID -10", [](AlertInfo& c) { c.Field = 50; c.TickID = -10; }, false, 1, 2 },
        { "Type to a cross: settles below", [](AlertInfo& c) { c.Type = 2; }, false, 1, 0 },
        { "Value1 to 99.99", [](AlertInfo& c) { std::strcpy(c.Value1, "99.99"); }, true, 0, 2 },
    };
    testing_support::HostedManager manager;
    bundled::FeedEvent event;
    event.time = 90507;
    event.symbolId = "STK.TW";
    event.kind = 2;
    event.quoteType = 1;
    event.tickType = 1;
    event.quoteFields = { { 3, 1704427200 }, { 6, 10000 } };
    event.tickFields = { { 47, 32707 }, { 48, 10000 }, { 49, 9995 }, { 50, 10005 }, { 51, 5 } };
    std::vector<unsigned char> bytes = bundled::BuildRecord(event);
    auto* const record = reinterpret_cast<AlertData*>(bytes.data());
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CAlertItem item("STK.TW");
        AlertInfo* const c = testing_support::NewCondition(3, 48, 1, "100.01");
        item.AddAlertInfo(c);
        ASSERT_FALSE(item.CheckData(&manager, record));
        ASSERT_EQ(int { c->Armed }, 1);
        k.rewrite(*item.GetAlertInfo(0));
        EXPECT_EQ(item.CheckData(&manager, record) != FALSE, k.fires);
        EXPECT_EQ(int { c->Armed }, k.armed);
        EXPECT_EQ(int { c->CrossSide }, k.crossSide);
    }
}

} // namespace
