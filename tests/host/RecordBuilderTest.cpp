// The record builder against the record accessors: two tables of the same layout written apart,
// so each checks the other for every quote type, tick type and member.
#include "host/bundled/RecordBuilder.h"

#include "records/FieldAccess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using bundled::BuildRecord;
using bundled::FeedEvent;
using bundled::RecordBuildError;

constexpr std::int32_t kNoValue = INT32_MIN;

const AlertDataNotify::AlertData* AsRecord(const std::vector<unsigned char>& bytes)
{
    return reinterpret_cast<const AlertDataNotify::AlertData*>(bytes.data());
}

std::int32_t HeaderWord(const std::vector<unsigned char>& bytes, std::size_t at)
{
    std::int32_t value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// Every Field ID that any record type holds, and some that none does.
std::vector<std::int32_t> FieldUniverse()
{
    std::vector<std::int32_t> fields = {3,  4,  5,  6,  7,  8,  9,  10,  11,  13,  14,  15,  17,  47,  48, 49,
                                        50, 51, 52, 66, 72, 74, 77, 78,  79,  80,  82,  83,  84,  85,  126, 128,
                                        133, 229, 532, 1001, 0, -1, 2, 12, 18, 100, 999};
    for (std::int32_t field = 22; field <= 36; ++field)
        fields.push_back(field);
    for (std::int32_t field = 501; field <= 506; ++field)
        fields.push_back(field);
    for (std::int32_t field = 675; field <= 699; ++field)
        fields.push_back(field);
    return fields;
}

// A value per field that no other field shares, in each member width's range.
double QuoteValue(std::int32_t field)
{
    switch (field) {
    case 4: return -2;   // int16, sign-extended
    case 5: return '4';  // int8; '4' also opens quote type 4's trade members
    case 66: return -1.75;
    default: return 100000 + 7 * field;
    }
}

FeedEvent Event(std::int32_t quoteType, std::int32_t tickType)
{
    FeedEvent event;
    event.time = 93015;
    event.symbolId = "2330.TW";
    event.kind = 1;
    event.quoteType = quoteType;
    event.tickType = tickType;
    event.tickNo = 42;
    return event;
}

} // namespace

TEST(RecordBuilder, EveryQuoteTypeAgreesWithTheAccessors)
{
    // Column: the quote record's length for types 1 to 24, the end of each type's last member in
    // the record-type tables (base 79, head 15).
    const std::int32_t lengths[25] = {0,   79, 240, 359, 465, 877, 79,  15,  19,  31,  87,  79, 123,
                                      187, 15, 199, 31,  15,  239, 87,  15,  267, 279, 199, 23};
    const std::vector<std::int32_t> universe = FieldUniverse();
    for (std::int32_t type = 1; type <= 24; ++type) {
        SCOPED_TRACE(testing::Message() << "quote type " << type);
        FeedEvent event = Event(type, 0);
        for (const std::int32_t field : universe)
            if (bundled::QuoteTypeHolds(type, field))
                event.quoteFields.emplace_back(field, QuoteValue(field));
        ASSERT_FALSE(event.quoteFields.empty());
        const std::vector<unsigned char> bytes = BuildRecord(event);
        EXPECT_EQ(HeaderWord(bytes, 31), lengths[type]);
        EXPECT_EQ(bytes.size(), 55u + static_cast<std::size_t>(lengths[type]));
        for (const std::int32_t field : universe) {
            SCOPED_TRACE(testing::Message() << "field " << field);
            if (bundled::QuoteTypeHolds(type, field)) {
                EXPECT_EQ(GetQuoteDouble(AsRecord(bytes), field), QuoteValue(field));
            } else {
                EXPECT_EQ(GetQuoteDouble(AsRecord(bytes), field), -2147483648.0);
                FeedEvent refused = Event(type, 0);
                refused.quoteFields.emplace_back(field, 1);
                EXPECT_THROW(BuildRecord(refused), RecordBuildError);
            }
        }
    }
}

TEST(RecordBuilder, EveryTickTypeAgreesWithTheAccessors)
{
    // Column: the tick record's length for types 1 to 52, the end of each type's last member in
    // the tick-type table; types 25 and 48 hold none of the fields and have no length.
    const std::int32_t lengths[53] = {0,  24, 16, 4,  4,  4,  4,  24, 8,  4,  33, 20, 4,  9,  4,  4,  4,  4,
                                      4,  21, 4,  24, 12, 24, 24, 0,  24, 17, 4,  4,  4,  4,  24, 24, 16, 20,
                                      20, 20, 32, 16, 16, 4,  12, 24, 24, 24, 16, 16, 0,  4,  4,  24, 28};
    const std::vector<std::int32_t> universe = FieldUniverse();
    for (std::int32_t type = 1; type <= 52; ++type) {
        SCOPED_TRACE(testing::Message() << "tick type " << type);
        // Behind a quote record, so the tick's start depends on the quote's length.
        FeedEvent event = Event(3, type);
        for (const std::int32_t field : universe)
            if (bundled::TickTypeHolds(type, field))
                event.tickFields.emplace_back(field, -(1000 + 13 * field));
        const std::vector<unsigned char> bytes = BuildRecord(event);
        EXPECT_EQ(HeaderWord(bytes, 43), lengths[type]);
        EXPECT_EQ(bytes.size(), 55u + 359u + static_cast<std::size_t>(lengths[type]));
        for (const std::int32_t field : universe) {
            SCOPED_TRACE(testing::Message() << "field " << field);
            if (bundled::TickTypeHolds(type, field)) {
                EXPECT_EQ(GetTickInt(AsRecord(bytes), field), -(1000 + 13 * field));
            } else {
                EXPECT_EQ(GetTickInt(AsRecord(bytes), field), kNoValue);
                FeedEvent refused = Event(3, type);
                refused.tickFields.emplace_back(field, 1);
                EXPECT_THROW(BuildRecord(refused), RecordBuildError);
            }
        }
    }
}

TEST(RecordBuilder, HeaderComesFromTheEvent)
{
    FeedEvent event = Event(1, 2);
    event.symbolId = "600519.SH";
    event.kind = 2;
    const std::vector<unsigned char> bytes = BuildRecord(event);
    const AlertDataNotify::AlertData* record = AsRecord(bytes);
    std::int16_t exchange;
    std::memcpy(&exchange, bytes.data() + 4, sizeof exchange);
    EXPECT_EQ(HeaderWord(bytes, 0), 2);
    EXPECT_EQ(exchange, 8);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 6), "600519");
    EXPECT_EQ(HeaderWord(bytes, 23), 0);
    EXPECT_EQ(HeaderWord(bytes, 27), 1);
    EXPECT_EQ(HeaderWord(bytes, 35), 93015);
    EXPECT_EQ(HeaderWord(bytes, 39), 2);
    EXPECT_EQ(HeaderWord(bytes, 47), 42);
    // Members not given read as absent; the narrow Field 5 is zero.
    EXPECT_EQ(GetQuoteInt(record, 6), kNoValue);
    EXPECT_EQ(GetQuoteInt(record, 5), 0);
    EXPECT_EQ(GetTickInt(record, 48), kNoValue);
}

TEST(RecordBuilder, ExchangeSuffixes)
{
    // Columns: suffix, exchange code (the exchange-suffix table of the symbol IDs).
    const struct {
        const char* suffix;
        std::int32_t code;
    } cases[] = {{"TW", 1}, {"TE", 2}, {"TF", 3}, {"SG", 4},  {"FX", 5},  {"FS", 6},  {"HK", 7}, {"SH", 8},
                 {"SZ", 9}, {"JP", 11}, {"US", 12}, {"LN", 21}, {"GE", 22}, {"tw", -1}, {"", -1}, {"XX", -1}};
    for (const auto& c : cases)
        EXPECT_EQ(bundled::ExchangeCodeOfSuffix(c.suffix), c.code) << "suffix " << c.suffix;
}

TEST(RecordBuilder, RefusesWhatNoRecordCanHold)
{
    // Columns: what is wrong, the event's change from a type-1 quote of 2330.TW.
    const struct {
        const char* what;
        void (*change)(FeedEvent&);
    } cases[] = {
        {"no point", [](FeedEvent& e) { e.symbolId = "2330"; }},
        {"no code", [](FeedEvent& e) { e.symbolId = ".TW"; }},
        {"unknown suffix", [](FeedEvent& e) { e.symbolId = "2330.XX"; }},
        {"code of 17 bytes", [](FeedEvent& e) { e.symbolId = "12345678901234567.TW"; }},
        {"quote type 25", [](FeedEvent& e) { e.quoteType = 25; }},
        {"quote type -1", [](FeedEvent& e) { e.quoteType = -1; }},
        {"tick type 53", [](FeedEvent& e) { e.tickType = 53; }},
        {"quote field without a type", [](FeedEvent& e) { e.quoteType = 0; }},
        {"tick field without a type", [](FeedEvent& e) { e.tickFields = {{48, 1}}; }},
        {"Field 4 in a head type", [](FeedEvent& e) { e.quoteType = 7; e.quoteFields = {{4, 1}}; }},
        {"field given twice", [](FeedEvent& e) { e.quoteFields = {{6, 1}, {6, 2}}; }},
        {"int32 with a fraction", [](FeedEvent& e) { e.quoteFields = {{6, 1.5}}; }},
        {"int32 above its range", [](FeedEvent& e) { e.quoteFields = {{6, 3e9}}; }},
        {"int8 above its range", [](FeedEvent& e) { e.quoteFields = {{5, 128}}; }},
        {"int16 below its range", [](FeedEvent& e) { e.quoteFields = {{4, -32769}}; }},
        {"not a number", [](FeedEvent& e) { e.quoteFields = {{6, std::numeric_limits<double>::quiet_NaN()}}; }},
    };
    for (const auto& c : cases) {
        FeedEvent event = Event(1, 0);
        event.quoteFields = {{6, 6000}};
        c.change(event);
        EXPECT_THROW(BuildRecord(event), RecordBuildError) << c.what;
    }
}

TEST(RecordBuilder, NarrowAndFloatMembersKeepTheirWidth)
{
    FeedEvent event = Event(3, 0);
    event.quoteFields = {{5, -1}, {4, 32767}, {66, 3e9}};
    std::vector<unsigned char> bytes = BuildRecord(event);
    EXPECT_EQ(GetQuoteInt(AsRecord(bytes), 5), -1);
    EXPECT_EQ(GetQuoteInt(AsRecord(bytes), 4), 32767);
    EXPECT_EQ(GetQuoteDouble(AsRecord(bytes), 66), 3e9);
    EXPECT_EQ(GetQuoteInt(AsRecord(bytes), 66), kNoValue);
    // The float64 of an absent Field 66 reads as the marker too.
    event.quoteFields = {};
    bytes = BuildRecord(event);
    EXPECT_EQ(GetQuoteDouble(AsRecord(bytes), 66), -2147483648.0);
}

TEST(RecordBuilder, QuoteType4TradeMembersFollowField5)
{
    // Columns: Field 5 given (or -1 for none), whether the build succeeds, the Field 48 read back.
    const struct {
        std::int32_t field5;
        bool builds;
        std::int32_t trade;
    } cases[] = {{-1, true, 6005}, {'4', true, 6005}, {'5', true, 6005}, {'1', false, 0}, {0, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Field 5 " << c.field5);
        FeedEvent event = Event(4, 0);
        event.quoteFields = {{48, 6005}, {52, 900}};
        if (c.field5 >= 0)
            event.quoteFields.emplace_back(5, c.field5);
        if (!c.builds) {
            EXPECT_THROW(BuildRecord(event), RecordBuildError);
            continue;
        }
        const std::vector<unsigned char> bytes = BuildRecord(event);
        EXPECT_EQ(GetQuoteInt(AsRecord(bytes), 48), c.trade);
        EXPECT_EQ(GetQuoteInt(AsRecord(bytes), 5), c.field5 >= 0 ? c.field5 : '4');
        EXPECT_EQ(GetQuoteInt(AsRecord(bytes), 47), kNoValue);
    }
    // Without trade members, any Field 5 goes.
    FeedEvent plain = Event(4, 0);
    plain.quoteFields = {{5, '1'}, {52, 900}};
    EXPECT_EQ(GetQuoteInt(AsRecord(BuildRecord(plain)), 52), 900);
}
