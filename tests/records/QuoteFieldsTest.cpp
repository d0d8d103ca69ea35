// Reading quote fields by Field ID: every quote record type's members, the dispatch limits, record
// lengths, type 4's conditional members, sign extension and the double-to-int conversion.
#include "records/FieldAccess.h"
#include "records/RecordBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <vector>

using namespace records_test;

namespace {

// The int32 minimum is what the int getters are expected to answer when a record holds no such
// field, so a stored value equal to it cannot be told apart from a missing one.
constexpr std::int32_t kMarker = std::numeric_limits<std::int32_t>::min();
// The same marker as a double; -2^31 is exactly representable, so the tests can compare it with
// plain equality.
constexpr double kMarkerDouble = -2147483648.0;

// One row of the table. The members text is in the notation ParseMembers reads, with offsets
// counted from the start of the quote body, not from the start of the record header.
struct QuoteTypeCase {
    std::int32_t type;
    bool base;
    const char* members;
};

// Columns: quote record type; whether it begins with the base (else with the head alone); its
// further members, transcribed from the quote record type table. Type 4's 47, 48 and 51 are
// members only while its Field 5 byte is '4' or '5', which the records below arrange.
const QuoteTypeCase kQuoteTypes[] = {
    {1, true, ""},
    {2, true, "10-11 at 88-92; 13 at 84; 14-15 at 176-180; 17 at 96; 22-27 at 116-136; 32-36 at 156-172; "
              "52 at 184; 128 at 192; 229 at 236"},
    {3, true, "13 at 83; 52 at 87; 66 at 351 f64; 128 at 103"},
    {4, true, "10-11 at 91-95; 13 at 79; 14-15 at 103-107; 17 at 115; 22-27 at 135-155; 32-36 at 175-191; "
              "52 at 111; 66 at 457 f64; 47 at 360; 48 at 364; 51 at 368"},
    {5, true, "13 at 79; 14-15 at 115-119; 17 at 99; 22 at 103; 27 at 107; 32 at 111; 52 at 87; 229 at 131; "
              "1001 at 135; 675-679 at 777-793; 690-694 at 797-813; 685-689 at 837-853; 695-699 at 857-873"},
    {6, true, ""},
    {7, false, ""},
    {8, false, "47 at 15"},
    {9, false, "6 at 15; 47-48 at 19-23; 52 at 27"},
    {10, true, "13 at 79; 52 at 83"},
    {11, true, ""},
    {12, true, "13 at 79; 49-50 at 91-95; 52 at 103; 22 at 115; 32 at 119"},
    {13, true, "13 at 79; 49-50 at 91-95; 14-15 at 103-107; 52 at 111; 22 at 123; 32 at 127; 66 at 179 f64"},
    {14, false, ""},
    {15, true, "13 at 83; 10-11 at 87-91; 17 at 95; 22-27 at 115-135; 32-36 at 155-171; 14-15 at 175-179; "
               "52 at 183; 128 at 195"},
    {16, false, "6 at 15; 47-48 at 19-23; 52 at 27"},
    {17, false, ""},
    {18, true, "13 at 83; 52 at 87; 128 at 103; 47 at 223; 49-51 at 227-235"},
    {19, true, "13 at 79; 52 at 83"},
    {20, false, ""},
    {21, true, "13 at 79; 10-11 at 83-87; 17 at 91; 22-26 at 131-147; 27 at 171; 32-36 at 211-227; "
               "14-15 at 251-255; 52 at 259; 128 at 263"},
    {22, true, "13 at 83; 10-11 at 87-91; 17 at 95; 22-26 at 135-151; 27 at 175; 32-36 at 215-231; "
               "14-15 at 255-259; 52 at 263; 128 at 275"},
    {23, true, "13 at 83; 10-11 at 87-91; 17 at 95; 22-27 at 115-135; 32-36 at 155-171; 14-15 at 175-179; "
               "52 at 183; 128 at 195"},
    {24, false, "47 at 19"},
};

// Offsets are packed without alignment: Field 5 is a single byte at 4, so Field 133 starts at 5.
// Bytes 9 and 10 are left out here because only base types carry Field 4 there. The last member
// ends at byte 15.
std::vector<Member> HeadMembers()
{
    return {{3, 0, Width::Int32}, {5, 4, Width::Int8}, {133, 5, Width::Int32}, {532, 11, Width::Int32}};
}

std::vector<Member> BaseMembers()
{
    // ParseMembers yields only int32 and float64 members, so the int16 Field 4 has to be added by
    // hand below. The last range puts Field 506 at 75, which makes the base end at byte 79.
    auto members = ParseMembers("6-9 at 15-27; 77 at 31; 82-85 at 35-47; 126 at 51; 501-506 at 55-75");
    members.insert(members.begin(), {4, 9, Width::Int16});
    return members;
}

// Puts together the complete expected layout of a type: head, then base if it has one, then its
// own members. The record builder, the length calculation and the expectations share this list, so
// a wrong row in the table affects them together.
std::vector<Member> MembersOf(const QuoteTypeCase& c)
{
    auto members = HeadMembers();
    if (c.base) {
        const auto base = BaseMembers();
        members.insert(members.end(), base.begin(), base.end());
    }
    const auto own = ParseMembers(c.members);
    members.insert(members.end(), own.begin(), own.end());
    return members;
}

// Every ID any type holds, plus IDs none holds (including both ends of the int32 range).
std::set<std::int32_t> ProbeFields()
{
    // Starts from IDs chosen by hand, then adds the members of every type, so that each type is
    // also asked for fields that only other types hold.
    std::set<std::int32_t> fields = {0, 1, 2, 12, 16, 28, 72, 74, 78, 79, 80, 100, 999, 1100, -1, kMarker,
                                     std::numeric_limits<std::int32_t>::max()};
    for (const auto& c : kQuoteTypes)
        for (const auto& m : MembersOf(c))
            fields.insert(m.field);
    return fields;
}

// Offset one past the member's last byte, which is also the shortest quote length that still holds
// it whole.
std::size_t EndOf(const Member& m) { return m.offset + SizeOf(m.width); }

// Distinct per type and field, negative for odd fields so that sign handling shows; type 4's Field
// 5 byte is '4' so that its trade members are present.
double ValueFor(std::int32_t type, const Member& m)
{
    // The values fit their widths and survive the trip through double exactly. Type 5 Field 1001
    // gives -501001, Field 4 of type 23 gives -2304, and the one-byte Field 5 stays within -23 to
    // 24 apart from type 4's '4', which is 52. The float64 has a fraction, -3.75 for type 3, so
    // that truncation shows in the int getter.
    switch (m.width) {
    case Width::Int8: return type == 4 ? '4' : (type % 2 == 1 ? -type : type);
    case Width::Int16: return -(type * 100 + m.field);
    case Width::Int32: {
        const std::int32_t v = type * 100000 + m.field;
        return m.field % 2 == 1 ? -v : v;
    }
    case Width::Float64: return -(type + 0.75);
    }
    return 0;
}

void PutMember(RecordBytes& bytes, std::size_t bodyStart, std::int32_t type, const Member& m)
{
    const double value = ValueFor(type, m);
    const std::size_t at = bodyStart + m.offset;
    switch (m.width) {
    // The cast goes through int8 first because converting a negative double straight to an
    // unsigned type is undefined. From int8 the value wraps as wanted: -23 becomes the byte 0xE9.
    case Width::Int8: bytes.Put8(at, static_cast<std::uint8_t>(static_cast<std::int8_t>(value))); break;
    case Width::Int16: bytes.Put16(at, static_cast<std::int16_t>(value)); break;
    case Width::Int32: bytes.Put32(at, static_cast<std::int32_t>(value)); break;
    case Width::Float64: bytes.PutDouble(at, value); break;
    }
}

// A record of exactly 55 + quoteLength bytes with every member of the type filled.
RecordBytes QuoteRecord(const QuoteTypeCase& c, std::int32_t quoteLength)
{
    RecordBytes bytes(kHeaderSize + static_cast<std::size_t>(quoteLength));
    bytes.SetQuote(c.type, quoteLength);
    // Without this the tick type and length in the header would keep the filler bytes and read as
    // a nonsensical tick record.
    bytes.SetTick(0, 0);
    // A member that does not fit whole is skipped, since writing past the buffer would make the
    // vector's at() throw. Bytes of it that do lie inside the record stay filler.
    for (const auto& m : MembersOf(c))
        if (EndOf(m) <= static_cast<std::size_t>(quoteLength))
            PutMember(bytes, kHeaderSize, c.type, m);
    return bytes;
}

std::int32_t FullLength(const QuoteTypeCase& c)
{
    // 79 and 15 are the ends of the base and of the head, the lengths of types with no further
    // members. Otherwise the furthest member decides: type 4 ends with the float64 at 457 and so
    // needs 465 bytes.
    std::size_t length = c.base ? 79 : 15;
    for (const auto& m : MembersOf(c))
        length = std::max(length, EndOf(m));
    return static_cast<std::int32_t>(length);
}

// Relies on the table being in type order from 1 without gaps, and does not check its argument, so
// callers must pass 1 to 24.
const QuoteTypeCase& CaseOf(std::int32_t type) { return kQuoteTypes[type - 1]; }

} // namespace

TEST(QuoteFields, EveryTypeReadsItsMembersAndNothingElse)
{
    const auto probes = ProbeFields();
    for (const auto& c : kQuoteTypes) {
        // Filler bytes beyond the last member, so that a read from a wrong place shows.
        const auto length = FullLength(c) + 32;
        const auto bytes = QuoteRecord(c, length);
        std::set<std::int32_t> held;
        for (const auto& m : MembersOf(c)) {
            SCOPED_TRACE(testing::Message() << "type " << c.type << " length " << length << " field " << m.field
                                            << " at " << m.offset);
            held.insert(m.field);
            // The double getter must return this value unchanged and the int getter its
            // truncation: Field 66 of type 3 is read as -3.75 and as -3.
            const double expected = ValueFor(c.type, m);
            EXPECT_EQ(GetQuoteDouble(bytes.Record(), m.field), expected);
            EXPECT_EQ(GetQuoteInt(bytes.Record(), m.field), static_cast<std::int32_t>(expected));
        }
        // The bytes at a field's place in some other type's layout are often present here too, as
        // filler or as another member. Reading them would give something other than the marker, so
        // a type that answers for a field it does not hold fails.
        for (const auto field : probes) {
            if (held.count(field) != 0)
                continue;
            SCOPED_TRACE(testing::Message() << "type " << c.type << " field " << field << " not held");
            EXPECT_EQ(GetQuoteDouble(bytes.Record(), field), kMarkerDouble);
            EXPECT_EQ(GetQuoteInt(bytes.Record(), field), kMarker);
        }
    }
}

// Each member is tried with the record ending exactly at its last byte and then one byte earlier.
// A member counts as present by its own end, not by the full length of its type: Field 3 of type 2
// reads from a body of only 4 bytes.
TEST(QuoteFields, MemberPastTheRecordLengthHasNoValue)
{
    for (const auto& c : kQuoteTypes) {
        for (const auto& m : MembersOf(c)) {
            const auto end = static_cast<std::int32_t>(EndOf(m));
            SCOPED_TRACE(testing::Message() << "type " << c.type << " field " << m.field << " at " << m.offset
                                            << " width " << SizeOf(m.width));
            EXPECT_EQ(GetQuoteDouble(QuoteRecord(c, end).Record(), m.field), ValueFor(c.type, m)) << "length " << end;
            // Kept in a named variable because Record() points into the object's own buffer, which
            // has to outlive both getter calls.
            const auto cut = QuoteRecord(c, end - 1);
            EXPECT_EQ(GetQuoteDouble(cut.Record(), m.field), kMarkerDouble) << "length " << end - 1;
            EXPECT_EQ(GetQuoteInt(cut.Record(), m.field), kMarker) << "length " << end - 1;
        }
    }
}

TEST(QuoteFields, TypesOutsideTheTableHaveNoValue)
{
    // A body that would read as data under any type: every ID of type 2 filled.
    const auto length = FullLength(CaseOf(2));
    // 0 and 25 lie just outside either end of the table; the negative types would index before it
    // if only the upper limit were checked.
    for (const std::int32_t type : {0, 25, 26, 27, 28, 255, 65536, -1, -24, kMarker}) {
        auto bytes = QuoteRecord(CaseOf(2), length);
        bytes.SetQuote(type, length);
        for (const auto field : ProbeFields()) {
            SCOPED_TRACE(testing::Message() << "type " << type << " field " << field);
            EXPECT_EQ(GetQuoteDouble(bytes.Record(), field), kMarkerDouble);
            EXPECT_EQ(GetQuoteInt(bytes.Record(), field), kMarker);
        }
    }
}

TEST(QuoteFields, EmptyOrNegativeLengthHasNoValue)
{
    const auto full = FullLength(CaseOf(2));
    for (const std::int32_t length : {0, -1, -55, kMarker}) {
        // Only the length in the header changes; the filled body stays in the buffer, so a getter
        // that ignored the length would find real values. A negative length must not be taken as
        // unsigned either, as it would then seem to cover every member.
        auto bytes = QuoteRecord(CaseOf(2), full);
        bytes.SetQuote(2, length);
        // One or more fields from each layer: 3 and 5 from the head, 6 from the base, 52 and 229
        // from type 2's own members.
        for (const std::int32_t field : {3, 5, 6, 52, 229}) {
            SCOPED_TRACE(testing::Message() << "length " << length << " field " << field);
            EXPECT_EQ(GetQuoteDouble(bytes.Record(), field), kMarkerDouble);
            EXPECT_EQ(GetQuoteInt(bytes.Record(), field), kMarker);
        }
    }
}

TEST(QuoteFields, NullRecordHasNoValue)
{
    // The tick getter is held to the same rule for a null record as the two quote getters.
    for (const std::int32_t field : {3, 6, 48, 52}) {
        EXPECT_EQ(GetQuoteDouble(nullptr, field), kMarkerDouble) << field;
        EXPECT_EQ(GetQuoteInt(nullptr, field), kMarker) << field;
        EXPECT_EQ(GetTickInt(nullptr, field), kMarker) << field;
    }
}

TEST(QuoteFields, Type4TradeMembersDependOnField5)
{
    // Columns: the Field 5 byte; whether 47, 48 and 51 are then members (only '4' and '5' say so).
    const struct {
        std::uint8_t kind;
        // 0xB4 is '4' with the top bit set, so a comparison that dropped that bit would wrongly
        // accept it; '3' and '6' are the neighbours of the accepted pair.
        bool trade;
    } cases[] = {{'1', false}, {'3', false}, {'4', true}, {'5', true}, {'6', false}, {0x00, false}, {0xB4, false}};
    const auto length = FullLength(CaseOf(4));
    for (const auto& c : cases) {
        auto bytes = QuoteRecord(CaseOf(4), length);
        // Offset 4 is the Field 5 byte. The trade values below are written for every kind, so only
        // this byte decides whether they can be read.
        bytes.Put8(kHeaderSize + 4, c.kind);
        bytes.Put32(kHeaderSize + 360, 93015);
        bytes.Put32(kHeaderSize + 364, 5120);
        bytes.Put32(kHeaderSize + 368, 7);
        // Field 52 is the control: it lies outside the conditional group and must read as 880
        // whatever the kind.
        bytes.Put32(kHeaderSize + 111, 880);
        SCOPED_TRACE(testing::Message() << "Field 5 byte 0x" << std::hex << int{c.kind});
        EXPECT_EQ(GetQuoteDouble(bytes.Record(), 47), c.trade ? 93015 : kMarkerDouble);
        EXPECT_EQ(GetQuoteInt(bytes.Record(), 48), c.trade ? 5120 : kMarker);
        EXPECT_EQ(GetQuoteInt(bytes.Record(), 51), c.trade ? 7 : kMarker);
        EXPECT_EQ(GetQuoteInt(bytes.Record(), 52), 880) << "not a trade member";
        // Field 5 itself stays readable for every kind and comes back signed, so 0xB4 reads as
        // -76.
        EXPECT_EQ(GetQuoteInt(bytes.Record(), 5), static_cast<std::int8_t>(c.kind));
    }
}

TEST(QuoteFields, NarrowMembersAreSignExtended)
{
    // Columns: quote type, Field 5 byte, Field 4 int16, expected Field 5, expected Field 4 (head
    // types do not carry Field 4 although its bytes are there).
    const struct {
        std::int32_t type;
        std::uint8_t byte5;
        std::int16_t word4;
        std::int32_t field5;
        std::int32_t field4;
    } cases[] = {
        {1, 0xFF, -1, -1, -1},
        {1, 0x80, -32768, -128, -32768},
        {1, 0x7F, 32767, 127, 32767},
        {12, 0x00, 0, 0, 0},
        {7, 0xFF, -1, -1, kMarker},
        {20, 0x80, 1234, -128, kMarker},
    };
    for (const auto& c : cases) {
        // Builds the usual record first, then overwrites the two narrow members. For types 7 and
        // 20 the int16 is written as well, so a head type that wrongly answered for Field 4 would
        // return it instead of the marker.
        auto bytes = QuoteRecord(CaseOf(c.type), FullLength(CaseOf(c.type)));
        bytes.Put8(kHeaderSize + 4, c.byte5);
        bytes.Put16(kHeaderSize + 9, c.word4);
        SCOPED_TRACE(testing::Message() << "type " << c.type << " byte 0x" << std::hex << int{c.byte5} << " word "
                                        << std::dec << c.word4);
        EXPECT_EQ(GetQuoteInt(bytes.Record(), 5), c.field5);
        // The marker converts exactly to double, so this one comparison serves both the rows with
        // a value and those without Field 4.
        EXPECT_EQ(GetQuoteDouble(bytes.Record(), 4), static_cast<double>(c.field4));
    }
}

TEST(QuoteFields, Float64IsReturnedAsStoredAndTruncatedTowardZero)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Columns: stored float64; GetQuoteInt of it (truncation toward zero; outside int32 or NaN is
    // the marker, as is the marker itself).
    const struct {
        // The limits are judged after truncation: 2147483647.9 still gives 2147483647, while
        // 2147483648.0 is out of range. -2147483648.0 would fit an int32 but is the marker itself.
        double stored;
        std::int32_t asInt;
    } cases[] = {
        {12.5, 12},
        {-1.75, -1},
        {-0.5, 0},
        {0.0, 0},
        {3e9, kMarker},
        {-3e9, kMarker},
        {2147483647.0, 2147483647},
        {2147483647.9, 2147483647},
        {2147483648.0, kMarker},
        {-2147483647.9, -2147483647},
        {-2147483648.0, kMarker},
        {nan, kMarker},
        {inf, kMarker},
        {-inf, kMarker},
    };
    // Field 66 is a float64 in types 3, 4 and 13.
    const struct {
        std::int32_t type;
        std::size_t offset;
    } placements[] = {{3, 351}, {4, 457}, {13, 179}};
    for (const auto& p : placements) {
        for (const auto& c : cases) {
            auto bytes = QuoteRecord(CaseOf(p.type), FullLength(CaseOf(p.type)));
            bytes.PutDouble(kHeaderSize + p.offset, c.stored);
            SCOPED_TRACE(testing::Message() << "type " << p.type << " stored " << c.stored);
            const double read = GetQuoteDouble(bytes.Record(), 66);
            // NaN is unequal to itself, so an equality check would fail even when the stored value
            // came back correctly.
            if (std::isnan(c.stored))
                EXPECT_TRUE(std::isnan(read)) << read;
            else
                EXPECT_EQ(read, c.stored);
            EXPECT_EQ(GetQuoteInt(bytes.Record(), 66), c.asInt);
        }
    }
}

TEST(QuoteFields, BaseMemberHoldingTheMarkerStaysNoValue)
{
    // The type layer is asked when the base reads as the marker; no type map repeats a base ID.
    for (const std::int32_t type : {1, 2, 5, 22}) {
        auto bytes = QuoteRecord(CaseOf(type), FullLength(CaseOf(type)));
        // Offsets 15 and 0 are Field 6 of the base and Field 3 of the head. Type 1 has no members
        // of its own, while types 2, 5 and 22 do, so the marker must survive with and without a
        // further layer to ask.
        bytes.Put32(kHeaderSize + 15, kMarker);
        bytes.Put32(kHeaderSize + 0, kMarker);
        SCOPED_TRACE(testing::Message() << "type " << type);
        EXPECT_EQ(GetQuoteDouble(bytes.Record(), 6), kMarkerDouble);
        EXPECT_EQ(GetQuoteInt(bytes.Record(), 6), kMarker);
        EXPECT_EQ(GetQuoteInt(bytes.Record(), 3), kMarker);
    }
}

TEST(QuoteFields, HeadFieldsReadInLineAgreeWithGetQuoteInt)
{
    // Every type in and outside the table, at every length that cuts into the head and at full
    // length, with empty and negative lengths: the in-line read answers as the getters do.
    std::vector<std::pair<std::int32_t, std::int32_t>> shapes; // type, length
    for (const auto& c : kQuoteTypes) {
        const auto full = static_cast<std::int32_t>(FullLength(c));
        // The head ends at byte 15, so these lengths cut through each of its members and go one
        // byte beyond it.
        for (std::int32_t length = -1; length <= 16; ++length)
            shapes.emplace_back(c.type, length);
        shapes.emplace_back(c.type, full);
    }
    for (const std::int32_t type : {0, 25, 26, 27, -1})
        shapes.emplace_back(type, static_cast<std::int32_t>(FullLength(CaseOf(2))));
    for (const auto& [type, length] : shapes) {
        // Types outside the table have no layout of their own and borrow type 2's body; CaseOf
        // must not be called with them.
        const auto& shape = CaseOf(type >= 1 && type <= 24 ? type : 2);
        // The buffer always has the full size and only the header's length is varied, so the head
        // bytes are there even at length 0 and a read that ignored the length would differ.
        auto bytes = QuoteRecord(shape, FullLength(shape));
        bytes.SetQuote(type, length);
        for (const std::int32_t field : {3, 5, 133, 532}) {
            SCOPED_TRACE(testing::Message() << "type " << type << " length " << length << " field " << field);
            // This compares the two ways of reading only with each other; the tests above pin down
            // the values that GetQuoteInt has to return.
            EXPECT_EQ(detail::QuoteHeadInt(bytes.Record(), field), GetQuoteInt(bytes.Record(), field));
        }
    }
    EXPECT_EQ(detail::QuoteHeadInt(nullptr, 3), kMarker);
}
