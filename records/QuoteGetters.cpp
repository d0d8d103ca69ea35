// The getters of quote record types 1 to 24: the shared head and base, then each type's own members.
#include "records/QuoteGetters.h"

#include "records/QuoteRecordTypes.h"

namespace detail {
namespace {

// Every int32 is exact as a double, so a member holding INT32_MIN equals kNoValueDouble exactly.
double Member(const RecordBody& quote, std::uint32_t offset) noexcept { return quote.Int32(offset); }

// A run of fields whose IDs count up from first, kept in int32 members that lie one after another
// from offset.
double Run(const RecordBody& quote, std::int32_t field, std::int32_t first, std::uint32_t offset) noexcept
{
    // Field 24 in a run that starts with 22 at offset 116 is read at 116 + 4 * 2 = 124. The field
    // must not be below first, or the unsigned difference wraps; the case labels of the callers
    // ensure that.
    return quote.Int32(offset + 4 * static_cast<std::uint32_t>(field - first));
}

// The shared layers are folded into every type's getter, so that a request costs one call and the
// layers' switches can skip each other when they cannot answer.
[[gnu::always_inline]] inline double HeadLayer(const RecordBody& quote, std::int32_t field) noexcept
{
    return QuoteHeadLayer(quote, field);
}

// Field 4 lies in the head's bytes but only base types fill it.
[[gnu::always_inline]] inline double BaseLayer(const RecordBody& quote, std::int32_t field) noexcept
{
    // The head is asked first, and any answer but the marker ends the search before the base's
    // switch is reached.
    const double head = HeadLayer(quote, field);
    if (head != kNoValueDouble)
        return head;
    switch (field) {
    // The one two-byte member of this layer; reading it as an int32 would pull in the two bytes
    // that follow.
    case 4: return quote.Int16(9);
    case 6: return Member(quote, 15);
    case 7: return Member(quote, 19);
    case 8: return Member(quote, 23);
    case 9: return Member(quote, 27);
    case 77: return Member(quote, 31);
    case 82: return Member(quote, 35);
    case 83: return Member(quote, 39);
    case 84: return Member(quote, 43);
    case 85: return Member(quote, 47);
    case 126: return Member(quote, 51);
    // The six members lie at 55 to 75, so the base's last byte is 78. Several types place their
    // first own member right behind it, at 79.
    case 501: case 502: case 503: case 504: case 505: case 506: return Run(quote, field, 501, 55);
    default: return kNoValueDouble;
    }
}

// For types that answer from the shared layers alone; a member map is still needed because Getter
// calls one whenever those layers give the marker.
double NoMembers(RecordBody, std::int32_t) noexcept { return kNoValueDouble; }

double Type2Members(RecordBody quote, std::int32_t field) noexcept
{
    switch (field) {
    case 10: case 11: return Run(quote, field, 10, 88);
    case 13: return Member(quote, 84);
    case 14: case 15: return Run(quote, field, 14, 176);
    case 17: return Member(quote, 96);
    // Field 27 directly follows the five bid quantities here, at 136, so it can share their run.
    // Where a type stores it elsewhere it needs a case of its own.
    case 22: case 23: case 24: case 25: case 26: case 27: return Run(quote, field, 22, 116);
    case 32: case 33: case 34: case 35: case 36: return Run(quote, field, 32, 156);
    case 52: return Member(quote, 184);
    case 128: return Member(quote, 192);
    case 229: return Member(quote, 236);
    default: return kNoValueDouble;
    }
}

double Type3Members(RecordBody quote, std::int32_t field) noexcept
{
    switch (field) {
    case 13: return Member(quote, 83);
    case 52: return Member(quote, 87);
    // An eight-byte floating-point member, so its fraction reaches callers of GetQuoteDouble;
    // GetQuoteInt cuts it off.
    case 66: return quote.Float64(351);
    case 128: return Member(quote, 103);
    default: return kNoValueDouble;
    }
}

// Type 4 carries the time, price and volume of a trade only when its Field 5 byte says so.
double Type4TradeMembers(const RecordBody& quote, std::int32_t field) noexcept
{
    // The byte is compared with the characters '4' and '5', not with the numbers. For any other
    // value the trade fields read as absent, whatever bytes lie at their offsets.
    const int kind = quote.Byte(4);
    if (kind != '4' && kind != '5')
        return kNoValueDouble;
    switch (field) {
    case 47: return Member(quote, 360);
    case 48: return Member(quote, 364);
    case 51: return Member(quote, 368);
    default: return kNoValueDouble;
    }
}

double Type4Members(RecordBody quote, std::int32_t field) noexcept
{
    switch (field) {
    case 10: case 11: return Run(quote, field, 10, 91);
    case 13: return Member(quote, 79);
    case 14: case 15: return Run(quote, field, 14, 103);
    case 17: return Member(quote, 115);
    case 22: case 23: case 24: case 25: case 26: case 27: return Run(quote, field, 22, 135);
    case 32: case 33: case 34: case 35: case 36: return Run(quote, field, 32, 175);
    case 52: return Member(quote, 111);
    case 66: return quote.Float64(457);
    // These go through the check of the Field 5 byte; reading them here directly would report a
    // trade for records that carry none.
    case 47: case 48: case 51: return Type4TradeMembers(quote, field);
    default: return kNoValueDouble;
    }
}

// Fields 22, 27 and 32 are single neighbouring members at 103, 107 and 111, so no run may start at
// 22: Field 23 would be read from the bytes of Field 27. Fields 23 to 26 and 33 to 36 end in the
// marker; the five levels are offered as lots and odd shares under the 675 to 699 IDs instead.
double Type5Members(RecordBody quote, std::int32_t field) noexcept
{
    switch (field) {
    case 13: return Member(quote, 79);
    case 14: case 15: return Run(quote, field, 14, 115);
    case 17: return Member(quote, 99);
    case 22: return Member(quote, 103);
    case 27: return Member(quote, 107);
    case 32: return Member(quote, 111);
    case 52: return Member(quote, 87);
    case 229: return Member(quote, 131);
    case 1001: return Member(quote, 135);
    case 675: case 676: case 677: case 678: case 679: return Run(quote, field, 675, 777);
    // The cases follow the record's order, not that of the IDs: bid lots from 777, bid shares from
    // 797, ask lots from 837, ask shares from 857. The bytes from 817 to 836 belong to no field
    // read here, so the four runs cannot be merged into one.
    case 690: case 691: case 692: case 693: case 694: return Run(quote, field, 690, 797);
    case 685: case 686: case 687: case 688: case 689: return Run(quote, field, 685, 837);
    case 695: case 696: case 697: case 698: case 699: return Run(quote, field, 695, 857);
    default: return kNoValueDouble;
    }
}

double Type8Members(RecordBody quote, std::int32_t field) noexcept
{
    // Offset 15 is where BaseLayer reads Field 6; the record type decides which field those bytes
    // are.
    return field == 47 ? Member(quote, 15) : kNoValueDouble;
}

// Types 9 and 16.
double Type9Members(RecordBody quote, std::int32_t field) noexcept
{
    switch (field) {
    // The same offset at which BaseLayer reads Field 6.
    case 6: return Member(quote, 15);
    // Field 47 is read at 19 and Field 48 at 23.
    case 47: case 48: return Run(quote, field, 47, 19);
    case 52: return Member(quote, 27);
    default: return kNoValueDouble;
    }
}

// Types 10 and 19.
double Type10Members(RecordBody quote, std::int32_t field) noexcept
{
    switch (field) {
    case 13: return Member(quote, 79);
    case 52: return Member(quote, 83);
    default: return kNoValueDouble;
    }
}

double Type12Members(RecordBody quote, std::int32_t field) noexcept
{
    switch (field) {
    case 13: return Member(quote, 79);
    // Both prices share a run, at 91 and 95, while the quantities of Fields 22 and 32 are single
    // members, so only the first level of each side is available.
    case 49: case 50: return Run(quote, field, 49, 91);
    case 52: return Member(quote, 103);
    case 22: return Member(quote, 115);
    case 32: return Member(quote, 119);
    default: return kNoValueDouble;
    }
}

double Type13Members(RecordBody quote, std::int32_t field) noexcept
{
    switch (field) {
    case 13: return Member(quote, 79);
    case 49: case 50: return Run(quote, field, 49, 91);
    // This pair is what sets the layout apart from Type12Members: its eight bytes move Fields 52,
    // 22 and 32 from 103, 115 and 119 to 111, 123 and 127.
    case 14: case 15: return Run(quote, field, 14, 103);
    case 52: return Member(quote, 111);
    case 22: return Member(quote, 123);
    case 32: return Member(quote, 127);
    case 66: return quote.Float64(179);
    default: return kNoValueDouble;
    }
}

// Types 15 and 23.
double Type15Members(RecordBody quote, std::int32_t field) noexcept
{
    switch (field) {
    case 13: return Member(quote, 83);
    case 10: case 11: return Run(quote, field, 10, 87);
    case 17: return Member(quote, 95);
    // Six members from 115 on, with Field 27 last at 135; the ask run starts at 155, after a gap.
    case 22: case 23: case 24: case 25: case 26: case 27: return Run(quote, field, 22, 115);
    case 32: case 33: case 34: case 35: case 36: return Run(quote, field, 32, 155);
    case 14: case 15: return Run(quote, field, 14, 175);
    case 52: return Member(quote, 183);
    case 128: return Member(quote, 195);
    default: return kNoValueDouble;
    }
}

double Type18Members(RecordBody quote, std::int32_t field) noexcept
{
    switch (field) {
    case 13: return Member(quote, 83);
    case 52: return Member(quote, 87);
    case 128: return Member(quote, 103);
    case 47: return Member(quote, 223);
    // Field 51 follows the two prices at 235. Unlike in type 4, it and Field 47 are read without a
    // look at the Field 5 byte.
    case 49: case 50: case 51: return Run(quote, field, 49, 227);
    default: return kNoValueDouble;
    }
}

double Type21Members(RecordBody quote, std::int32_t field) noexcept
{
    switch (field) {
    case 13: return Member(quote, 79);
    case 10: case 11: return Run(quote, field, 10, 83);
    case 17: return Member(quote, 91);
    case 22: case 23: case 24: case 25: case 26: return Run(quote, field, 22, 131);
    // Not part of the run above: the fifth bid quantity is at 147 and Field 27 only at 171,
    // whereas extending the run would read 151.
    case 27: return Member(quote, 171);
    case 32: case 33: case 34: case 35: case 36: return Run(quote, field, 32, 211);
    case 14: case 15: return Run(quote, field, 14, 251);
    case 52: return Member(quote, 259);
    case 128: return Member(quote, 263);
    default: return kNoValueDouble;
    }
}

// The members lie four bytes further on than in Type21Members, except Field 128, which lies twelve
// further on (275 against 263). The two maps therefore cannot share one table with a fixed shift.
double Type22Members(RecordBody quote, std::int32_t field) noexcept
{
    switch (field) {
    case 13: return Member(quote, 83);
    case 10: case 11: return Run(quote, field, 10, 87);
    case 17: return Member(quote, 95);
    case 22: case 23: case 24: case 25: case 26: return Run(quote, field, 22, 135);
    case 27: return Member(quote, 175);
    case 32: case 33: case 34: case 35: case 36: return Run(quote, field, 32, 215);
    case 14: case 15: return Run(quote, field, 14, 255);
    case 52: return Member(quote, 263);
    case 128: return Member(quote, 275);
    default: return kNoValueDouble;
    }
}

double Type24Members(RecordBody quote, std::int32_t field) noexcept
{
    // Four bytes behind the place where type 8 keeps the same field.
    return field == 47 ? Member(quote, 19) : kNoValueDouble;
}

using MemberMap = double (*)(RecordBody quote, std::int32_t field) noexcept;

// The layers are asked in turn and the first answer wins: the head (and the base, for base types),
// then the type's own members. The type layer is asked whenever the layers below read as the
// marker, also when a member really holds it; no type repeats a head or base ID, so that still
// ends in the marker.
template <std::int32_t Type, MemberMap Members>
double Getter(RecordBody quote, std::int32_t field) noexcept
{
    // Type is a template constant, so each getter is built with just one of the two layers. Field
    // 52, for example, is in neither, so it reads as the marker here and goes on to Members, which
    // for type 2 reads offset 184.
    const double shared = IsBaseQuoteType(Type) ? BaseLayer(quote, field) : HeadLayer(quote, field);
    return shared != kNoValueDouble ? shared : Members(quote, field);
}

} // namespace

// The index is the record's quote type, so the order of the entries is the mapping itself:
// inserting one in the middle would give every later type the wrong layout. The null entries at 0,
// 25 and 26 make GetQuoteDouble return the marker. FindSubRecord checks the type as an unsigned
// number against the array's size, so a negative type is refused too.
constinit const std::array<QuoteGetter, kQuoteGetterCount> kQuoteGetters = {
    nullptr,
    Getter<1, NoMembers>,
    Getter<2, Type2Members>,
    Getter<3, Type3Members>,
    Getter<4, Type4Members>,
    Getter<5, Type5Members>,
    Getter<6, NoMembers>,
    Getter<7, NoMembers>,
    Getter<8, Type8Members>,
    Getter<9, Type9Members>,
    Getter<10, Type10Members>,
    Getter<11, NoMembers>,
    Getter<12, Type12Members>,
    Getter<13, Type13Members>,
    Getter<14, NoMembers>,
    Getter<15, Type15Members>,
    Getter<16, Type9Members>,
    Getter<17, NoMembers>,
    Getter<18, Type18Members>,
    Getter<19, Type10Members>,
    Getter<20, NoMembers>,
    Getter<21, Type21Members>,
    Getter<22, Type22Members>,
    Getter<23, Type15Members>,
    Getter<24, Type24Members>,
    nullptr,
    nullptr,
};

} // namespace detail
