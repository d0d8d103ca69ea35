// Reading tick fields by Field ID: every tick record type's members, where the tick record starts,
// the dispatch limits and record lengths, and the tick head offsets beside the getters.
#include "records/FieldAccess.h"
#include "records/RecordBytes.h"
#include "records/TickHead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

using namespace records_test;

namespace {

constexpr std::int32_t kMarker = std::numeric_limits<std::int32_t>::min();

// The quote record in front of the tick record in these cases: 120 bytes, so the tick record
// starts at byte 175.
constexpr std::int32_t kQuoteLength = 120;
constexpr std::size_t kTickStart = kHeaderSize + kQuoteLength;

struct TickTypeCase {
    std::vector<std::int32_t> types;
    const char* members;
};

// Columns: the tick record types sharing a layout; their members, transcribed from the tick record
// type table.
const TickTypeCase kTickTypes[] = {
    {{1, 7, 21, 23, 26, 32, 33, 44, 45, 51}, "47 at 0; 48 at 4; 51 at 8; 52 at 12; 49 at 16; 50 at 20"},
    {{2, 34, 39, 40, 46, 47}, "47 at 0; 48 at 4; 51 at 8; 52 at 12"},
    {{3, 4, 5, 6, 9, 12, 14, 15, 16, 17, 18, 20, 28, 29, 30, 41, 49, 50}, "47 at 0"},
    {{8}, "47 at 0; 48 at 4"},
    {{10}, "47 at 0; 48 at 4; 51 at 8; 52 at 12; 49 at 16; 50 at 20; 229 at 25; 1001 at 29"},
    {{11}, "47 at 0; 49 at 4; 50 at 8; 51 at 12; 52 at 16"},
    {{13}, "48 at 1; 51 at 5"},
    {{19}, "229 at 17"},
    {{22, 42}, "47 at 0; 48 at 4; 51 at 8"},
    {{24}, "47 at 0; 48 at 4; 51 at 8; 49 at 16; 50 at 20"},
    {{27}, "48 at 13"},
    {{31}, "48 at 0"},
    {{35, 36, 37}, "51 at 16"},
    {{38}, "51 at 16; 48 at 28"},
    {{43}, "48 at 16; 51 at 20"},
    {{52}, "49 at 0; 50 at 24"},
    {{25, 48}, ""},
};

// The tick fields the library asks for, and IDs no tick type holds.
const std::int32_t kProbeFields[] = {17, 27, 47, 48, 49, 50, 51, 52, 229, 1001,
                                     0, 3, 6, 14, 15, 66, -1, kMarker, std::numeric_limits<std::int32_t>::max()};

// Distinct per type and field; computed in unsigned arithmetic (wrapping) since the out-of-range
// types are large.
std::int32_t ValueFor(std::int32_t type, std::int32_t field)
{
    const std::uint32_t v = static_cast<std::uint32_t>(type) * 100000u + static_cast<std::uint32_t>(field);
    return static_cast<std::int32_t>(field % 2 == 1 ? 0u - v : v);
}

std::size_t EndOf(const Member& m) { return m.offset + 4; }

std::int32_t FullLength(const std::vector<Member>& members)
{
    std::size_t length = 1;
    for (const auto& m : members)
        length = std::max(length, EndOf(m));
    return static_cast<std::int32_t>(length);
}

// A record of exactly 55 + 120 + tickLength bytes: a type 2 quote record with its time and price
// filled (which must not leak into the tick fields), then the tick record with every member set.
RecordBytes TickRecord(std::int32_t type, const std::vector<Member>& members, std::int32_t tickLength)
{
    RecordBytes bytes(kTickStart + static_cast<std::size_t>(tickLength));
    bytes.SetQuote(2, kQuoteLength);
    bytes.Put32(kHeaderSize + 0, 11);
    bytes.Put32(kHeaderSize + 15, 22);
    bytes.SetTick(type, tickLength);
    for (const auto& m : members)
        if (EndOf(m) <= static_cast<std::size_t>(tickLength))
            bytes.Put32(kTickStart + m.offset, ValueFor(type, m.field));
    return bytes;
}

} // namespace

TEST(TickFields, TableCoversTypes1To52Once)
{
    std::multiset<std::int32_t> seen;
    for (const auto& c : kTickTypes)
        seen.insert(c.types.begin(), c.types.end());
    for (std::int32_t type = 1; type <= 52; ++type)
        EXPECT_EQ(seen.count(type), 1u) << "tick type " << type;
    EXPECT_EQ(seen.size(), 52u);
}

TEST(TickFields, EveryTypeReadsItsMembersAndNothingElse)
{
    for (const auto& c : kTickTypes) {
        const auto members = ParseMembers(c.members);
        std::set<std::int32_t> held;
        for (const auto& m : members)
            held.insert(m.field);
        for (const auto type : c.types) {
            // Filler bytes beyond the last member, so that a read from a wrong place shows.
            const auto bytes = TickRecord(type, members, FullLength(members) + 32);
            for (const auto& m : members)
                EXPECT_EQ(GetTickInt(bytes.Record(), m.field), ValueFor(type, m.field))
                    << "tick type " << type << " field " << m.field << " at " << m.offset;
            for (const auto field : kProbeFields) {
                if (held.count(field) == 0) {
                    EXPECT_EQ(GetTickInt(bytes.Record(), field), kMarker)
                        << "tick type " << type << " field " << field << " not held";
                }
            }
        }
    }
}

TEST(TickFields, MemberPastTheRecordLengthHasNoValue)
{
    for (const auto& c : kTickTypes) {
        const auto members = ParseMembers(c.members);
        for (const auto type : c.types) {
            for (const auto& m : members) {
                const auto end = static_cast<std::int32_t>(EndOf(m));
                SCOPED_TRACE(testing::Message() << "tick type " << type << " field " << m.field << " at " << m.offset);
                EXPECT_EQ(GetTickInt(TickRecord(type, members, end).Record(), m.field), ValueFor(type, m.field))
                    << "length " << end;
                EXPECT_EQ(GetTickInt(TickRecord(type, members, end - 1).Record(), m.field), kMarker)
                    << "length " << end - 1;
            }
        }
    }
}

TEST(TickFields, RecordStartsBehindTheQuoteRecord)
{
    // Columns: nQuoteLen; absolute byte at which the tick record's first member lies.
    const struct {
        std::int32_t quoteLength;
        std::size_t tickAt;
    } cases[] = {{120, 175}, {0, 55}, {1, 56}, {79, 134}};
    for (const auto& c : cases) {
        RecordBytes bytes(c.tickAt + 24);
        bytes.SetQuote(1, c.quoteLength);
        bytes.SetTick(1, 24);
        bytes.Put32(c.tickAt + 0, 93001);
        bytes.Put32(c.tickAt + 4, 1835);
        bytes.Put32(c.tickAt + 20, 1840);
        SCOPED_TRACE(testing::Message() << "nQuoteLen " << c.quoteLength << " tick at byte " << c.tickAt);
        EXPECT_EQ(GetTickInt(bytes.Record(), 47), 93001);
        EXPECT_EQ(GetTickInt(bytes.Record(), 48), 1835);
        EXPECT_EQ(GetTickInt(bytes.Record(), 50), 1840);
    }
}

TEST(TickFields, TypesOutsideTheTableHaveNoValue)
{
    const auto members = ParseMembers(kTickTypes[0].members);
    std::vector<std::int32_t> types = {0, 72, 73, 255, 65536, -1, -52, kMarker};
    for (std::int32_t type = 53; type <= 71; ++type)
        types.push_back(type);
    for (const auto type : types) {
        const auto bytes = TickRecord(type, members, FullLength(members));
        for (const auto field : kProbeFields)
            EXPECT_EQ(GetTickInt(bytes.Record(), field), kMarker) << "tick type " << type << " field " << field;
    }
}

TEST(TickFields, EmptyOrNegativeLengthHasNoValue)
{
    const auto members = ParseMembers(kTickTypes[0].members);
    const auto full = FullLength(members);
    // Columns: nQuoteLen, nTickLen; either negative, or an empty tick record, leaves no tick value.
    const struct {
        std::int32_t quoteLength;
        std::int32_t tickLength;
    } cases[] = {{kQuoteLength, 0}, {kQuoteLength, -1}, {kQuoteLength, kMarker}, {-1, full}, {kMarker, full}};
    for (const auto& c : cases) {
        auto bytes = TickRecord(1, members, full);
        bytes.SetQuote(2, c.quoteLength);
        bytes.SetTick(1, c.tickLength);
        for (const std::int32_t field : {47, 48, 49, 50, 51, 52})
            EXPECT_EQ(GetTickInt(bytes.Record(), field), kMarker)
                << "nQuoteLen " << c.quoteLength << " nTickLen " << c.tickLength << " field " << field;
    }
}

// The head offsets that the evaluation reads by, against the getters: every type and head field,
// on tick records of every length up to past the last member, with bytes that differ at every
// offset so that a read from a wrong place shows.
TEST(TickFields, HeadOffsetsReadAsTheGetters)
{
    std::vector<unsigned char> bytes(40);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(i * 37 + 11);
    for (std::size_t type = 0; type < detail::kTickGetterCount; ++type) {
        const detail::TickGetter getter = detail::kTickGetters[type];
        for (std::uint32_t length = 0; length <= bytes.size(); ++length) {
            const detail::RecordBody body(bytes.data(), length);
            for (std::size_t k = 0; k < detail::kHeadFields; ++k) {
                const std::int32_t field = detail::kFirstHeadField + static_cast<std::int32_t>(k);
                SCOPED_TRACE(testing::Message() << "tick type " << type << " length " << length << " field " << field);
                const std::int8_t at = detail::kTickHeadOffsets[type][k];
                const std::int32_t byOffset = at >= 0 ? body.Int32(static_cast<std::uint32_t>(at)) : kMarker;
                EXPECT_EQ(byOffset, getter != nullptr ? getter(body, field) : kMarker);
            }
        }
    }
}
