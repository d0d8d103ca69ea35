// The getters of tick record types 1 to 52: the shared head to the depth each type fills, then the
// type's own members.
#include "records/TickGetters.h"

namespace detail {
namespace {

using MemberMap = std::int32_t (*)(RecordBody tick, std::int32_t field) noexcept;

// The head is time (47), price (48), tick volume (51) and total volume (52) from offset 0; a type
// fills its first Depth members.
template <int Depth>
std::int32_t HeadLayer(const RecordBody& tick, std::int32_t field) noexcept
{
    // Depth is a template constant, so each case's test is settled at compile time. A field past
    // the depth yields the marker without touching the record: at Depth 3, field 52 never reads
    // offset 12, which leaves the type's own members to answer it.
    switch (field) {
    case 47: return Depth >= 1 ? tick.Int32(0) : kNoValue;
    case 48: return Depth >= 2 ? tick.Int32(4) : kNoValue;
    case 51: return Depth >= 3 ? tick.Int32(8) : kNoValue;
    case 52: return Depth >= 4 ? tick.Int32(12) : kNoValue;
    default: return kNoValue;
    }
}

// Fills the Members slot for types with nothing beyond the head; its marker then becomes the
// getter's final answer.
std::int32_t NoMembers(RecordBody, std::int32_t) noexcept { return kNoValue; }

// Types 1, 7, 21, 23, 26, 32, 33, 44, 45, 51 (after a full head) and 24 (after three members).
std::int32_t BidAskAt16(RecordBody tick, std::int32_t field) noexcept
{
    // Bid and ask stay at 16 and 20 even for type 24, whose head stops at three members: bytes 12
    // to 15 are simply not offered as field 52.
    switch (field) {
    case 49: return tick.Int32(16);
    case 50: return tick.Int32(20);
    default: return kNoValue;
    }
}

// Byte 24 is skipped, so the last two members are unaligned. Each read checks its own end: a
// 30-byte record still gives 229 (bytes 25 to 28) but the marker for 1001, which needs 33 bytes.
std::int32_t Type10Members(RecordBody tick, std::int32_t field) noexcept
{
    switch (field) {
    case 49: return tick.Int32(16);
    case 50: return tick.Int32(20);
    case 229: return tick.Int32(25);
    case 1001: return tick.Int32(29);
    default: return kNoValue;
    }
}

// Bid and ask sit where a full head keeps price and tick volume, which moves both volumes up. The
// head must therefore stay at depth 1: at depth 3, field 51 would return the ask from offset 8.
// Field 48 has no answer.
std::int32_t Type11Members(RecordBody tick, std::int32_t field) noexcept
{
    switch (field) {
    case 49: return tick.Int32(4);
    case 50: return tick.Int32(8);
    case 51: return tick.Int32(12);
    case 52: return tick.Int32(16);
    default: return kNoValue;
    }
}

// Offsets start at 1, so the shared head cannot apply and field 47 yields the marker.
std::int32_t Type13Members(RecordBody tick, std::int32_t field) noexcept
{
    switch (field) {
    case 48: return tick.Int32(1);
    case 51: return tick.Int32(5);
    default: return kNoValue;
    }
}

std::int32_t Type19Members(RecordBody tick, std::int32_t field) noexcept
{
    return field == 229 ? tick.Int32(17) : kNoValue;
}

std::int32_t Type27Members(RecordBody tick, std::int32_t field) noexcept
{
    return field == 48 ? tick.Int32(13) : kNoValue;
}

// The price occupies the bytes where the head keeps the time; with a depth of 1, field 47 would
// return this price.
std::int32_t Type31Members(RecordBody tick, std::int32_t field) noexcept
{
    return field == 48 ? tick.Int32(0) : kNoValue;
}

// Types 35, 36 and 37.
std::int32_t Type35Members(RecordBody tick, std::int32_t field) noexcept
{
    return field == 51 ? tick.Int32(16) : kNoValue;
}

// The two members are not adjacent: a 20-byte record already answers 51, while 48 needs 32 bytes.
std::int32_t Type38Members(RecordBody tick, std::int32_t field) noexcept
{
    switch (field) {
    case 51: return tick.Int32(16);
    case 48: return tick.Int32(28);
    default: return kNoValue;
    }
}

// Offsets 16 and 20 hold price and tick volume here, not bid and ask, so BidAskAt16 cannot serve
// this type.
std::int32_t Type43Members(RecordBody tick, std::int32_t field) noexcept
{
    switch (field) {
    case 48: return tick.Int32(16);
    case 51: return tick.Int32(20);
    default: return kNoValue;
    }
}

// The bid takes offset 0, so the head depth must be 0 or field 47 would return the bid as a time.
std::int32_t Type52Members(RecordBody tick, std::int32_t field) noexcept
{
    switch (field) {
    case 49: return tick.Int32(0);
    case 50: return tick.Int32(24);
    default: return kNoValue;
    }
}

// The layers are asked in turn and the first answer wins: the head, as deep as the type fills it,
// then the type's own members.
template <int Depth, MemberMap Members>
std::int32_t Getter(RecordBody tick, std::int32_t field) noexcept
{
    // The marker means both "not carried" and "record too short", and either sends the field on to
    // Members. No type's members repeat a field its head already fills, so a short record cannot
    // pick up a second meaning. For type 11, field 51 gets the marker from HeadLayer<1> and is
    // then read at offset 12.
    const std::int32_t head = HeadLayer<Depth>(tick, field);
    return head != kNoValue ? head : Members(tick, field);
}

// The shapes that several types share.
constexpr TickGetter kFullWithBidAsk = Getter<4, BidAskAt16>;
constexpr TickGetter kFull = Getter<4, NoMembers>;
constexpr TickGetter kTimeOnly = Getter<1, NoMembers>;
// A real getter that answers the marker for every field, so its types can be called, unlike a null
// entry.
constexpr TickGetter kNone = Getter<0, NoMembers>;

} // namespace

// Position alone ties a row to its type, so inserting or dropping one shifts every later type.
// Entries after the last row are value-initialized to null. The offsets of fields 47 to 52 are
// repeated in TickHead.cpp, so a layout change must be made in both places.
constinit const std::array<TickGetter, kTickGetterCount> kTickGetters = {
    nullptr,
    kFullWithBidAsk,               // 1
    kFull,                         // 2
    kTimeOnly,                     // 3
    kTimeOnly,                     // 4
    kTimeOnly,                     // 5
    kTimeOnly,                     // 6
    kFullWithBidAsk,               // 7
    Getter<2, NoMembers>,          // 8
    kTimeOnly,                     // 9
    Getter<4, Type10Members>,      // 10
    Getter<1, Type11Members>,      // 11
    kTimeOnly,                     // 12
    Getter<0, Type13Members>,      // 13
    kTimeOnly,                     // 14
    kTimeOnly,                     // 15
    kTimeOnly,                     // 16
    kTimeOnly,                     // 17
    kTimeOnly,                     // 18
    Getter<0, Type19Members>,      // 19
    kTimeOnly,                     // 20
    kFullWithBidAsk,               // 21
    Getter<3, NoMembers>,          // 22
    kFullWithBidAsk,               // 23
    Getter<3, BidAskAt16>,         // 24
    kNone,                         // 25
    kFullWithBidAsk,               // 26
    Getter<0, Type27Members>,      // 27
    kTimeOnly,                     // 28
    kTimeOnly,                     // 29
    kTimeOnly,                     // 30
    Getter<0, Type31Members>,      // 31
    kFullWithBidAsk,               // 32
    kFullWithBidAsk,               // 33
    kFull,                         // 34
    Getter<0, Type35Members>,      // 35
    Getter<0, Type35Members>,      // 36
    Getter<0, Type35Members>,      // 37
    Getter<0, Type38Members>,      // 38
    kFull,                         // 39
    kFull,                         // 40
    kTimeOnly,                     // 41
    Getter<3, NoMembers>,          // 42
    Getter<0, Type43Members>,      // 43
    kFullWithBidAsk,               // 44
    kFullWithBidAsk,               // 45
    kFull,                         // 46
    kFull,                         // 47
    kNone,                         // 48
    kTimeOnly,                     // 49
    kTimeOnly,                     // 50
    kFullWithBidAsk,               // 51
    Getter<0, Type52Members>,      // 52
};

} // namespace detail
