// The bundled host's own map of where each record type keeps its members, and the composition of
// whole records from it.
#include "host/bundled/RecordBuilder.h"

#include "host/bundled/Excerpt.h"

#include "records/AlertData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <string>

namespace bundled {
namespace {

// Turns a feed event into the bytes of a record and such bytes back into an event, both from one
// table of layouts that says at which offset and in which width a quote or tick type keeps each
// field. MakeLayouts fills the table once, on first use through QuoteLayout or TickLayout.
// BuildRecordInto zeroes the buffer, writes the header, fills in the defaults and then places the
// given fields; EventOfRecord checks types and lengths and collects the members that hold a value.
// Bad input throws RecordBuildError; a table beyond its limits throws std::logic_error.
constexpr std::int32_t kNoValue = std::numeric_limits<std::int32_t>::min();
constexpr double kNoValueDouble = -2147483648.0;
constexpr unsigned char kField5TradeCode4 = '4';
constexpr unsigned char kField5TradeCode5 = '5';
constexpr std::size_t kCodeCapacity = sizeof(AlertDataNotify::AlertData::szCode) - 1;

// The enumerators are the member sizes in bytes: Add multiplies by them, so they have to stay
// equal to the size of the type that Place and FillDefaults store.
enum class Width : std::uint8_t { Int8 = 1, Int16 = 2, Int32 = 4, Float64 = 8 };

struct Member {
    std::int32_t field {};
    std::uint32_t offset {};
    Width width {Width::Int32};
};

// Consecutive Field IDs first..last in consecutive int32 members from offset on; a single member
// of another width has first == last.
struct Run {
    std::int32_t first {};
    std::int32_t last {};
    std::uint32_t offset {};
    Width width {Width::Int32};
};

// A duplicate check keeps one bit per member.
constexpr std::size_t kMaxMembers = 64;

// Every member's Field ID is below this, so a layout finds a member by its ID in one look.
constexpr std::int32_t kIndexedFields = 1024;

// The members one type's body holds. They keep the order they were added in, which is the order
// ReadMembers reports, while positions leads from a field to its member; both are filled by Add
// alone.
struct Layout {
    std::vector<Member> members;
    std::uint32_t length = 0;
    // Member position + 1 per Field ID, 0 for a field the layout lacks.
    std::array<std::uint8_t, kIndexedFields> positions {};

    int IndexOf(std::int32_t field) const noexcept
    {
        if (field < 0 || field >= kIndexedFields)
            return -1;
        return static_cast<int>(positions[static_cast<std::size_t>(field)]) - 1;
    }

    void Add(std::initializer_list<Run> runs)
    {
        for (const Run& run : runs) {
            const auto size = static_cast<std::uint32_t>(run.width);
            for (std::int32_t field = run.first; field <= run.last; ++field) {
                // For the run {6, 9, 15} this gives Field 6 offset 15, Field 7 offset 19, Field 8
                // offset 23 and Field 9 offset 27, and length reaches 31.
                const std::uint32_t offset = run.offset + size * static_cast<std::uint32_t>(field - run.first);
                if (field >= kIndexedFields)
                    throw std::logic_error("a layout's field outgrows its index");
                std::uint8_t& position = positions[static_cast<std::size_t>(field)];
                members.push_back({field, offset, run.width});
                // The first member added for a field keeps the index entry; a later one for the
                // same field would be in members but neither placed nor read.
                if (position == 0)
                    position = static_cast<std::uint8_t>(members.size());
                length = std::max(length, offset + size);
            }
        }
    }
};

constexpr Width F64 = Width::Float64;

// Field 4 lies in the head's bytes, but only base types fill it.
const std::initializer_list<Run> kHead = {{3, 3, 0}, {5, 5, 4, Width::Int8}, {133, 133, 5}, {532, 532, 11}};
// Besides Field 4 in bytes 9 and 10, these runs fill bytes 15 to 78 without a gap, so the body of
// a base type is at least 79 bytes long. A base type's own members have to start at 79 or later to
// keep clear of them.
const std::initializer_list<Run> kBase = {{4, 4, 9, Width::Int16}, {6, 9, 15},    {77, 77, 31},
                                          {82, 85, 35},            {126, 126, 51}, {501, 506, 55}};

// Quote type 4's Fields 47, 48 and 51 are kept apart: they count only with Field 5 '4' or '5'.
const std::initializer_list<Run> kType4Trade = {{47, 48, 360}, {51, 51, 368}};

// The type is the index itself, so slot 0 stays unused and the sizes are one more than the highest
// types, 24 and 52. A new highest type needs the array sizes here and in AddTick and AddQuote
// raised along with the limits in QuoteLayout and TickLayout.
struct Layouts {
    std::array<Layout, 25> quote;
    std::array<Layout, 53> tick;
};

void AddTick(std::array<Layout, 53>& tick, std::initializer_list<int> types, std::initializer_list<Run> runs)
{
    for (const int type : types)
        tick[static_cast<std::size_t>(type)].Add(runs);
}

void AddQuote(std::array<Layout, 25>& quote, int type, bool base, std::initializer_list<Run> runs)
{
    Layout& layout = quote[static_cast<std::size_t>(type)];
    layout.Add(kHead);
    if (base)
        layout.Add(kBase);
    layout.Add(runs);
}

Layouts MakeLayouts()
{
    Layouts layouts;
    auto& quote = layouts.quote;
    AddQuote(quote, 1, true, {});
    AddQuote(quote, 2, true, {{10, 11, 88}, {13, 13, 84}, {14, 15, 176}, {17, 17, 96}, {22, 27, 116},
                              {32, 36, 156}, {52, 52, 184}, {128, 128, 192}, {229, 229, 236}});
    AddQuote(quote, 3, true, {{13, 13, 83}, {52, 52, 87}, {66, 66, 351, F64}, {128, 128, 103}});
    // The length comes from Field 66: its eight bytes from 457 on make the body 465 bytes long,
    // while the trade members added next end at 372 and leave it unchanged.
    AddQuote(quote, 4, true, {{10, 11, 91}, {13, 13, 79}, {14, 15, 103}, {17, 17, 115}, {22, 27, 135},
                              {32, 36, 175}, {52, 52, 111}, {66, 66, 457, F64}});
    quote[4].Add(kType4Trade);
    // Offsets need not follow the field numbers: 690 to 694 lie at 797, before 685 to 689 at 837.
    // The last member, Field 699 at 873, ends the body at 877.
    AddQuote(quote, 5, true, {{13, 13, 79}, {14, 15, 115}, {17, 17, 99}, {22, 22, 103}, {27, 27, 107},
                              {32, 32, 111}, {52, 52, 87}, {229, 229, 131}, {1001, 1001, 135},
                              {675, 679, 777}, {690, 694, 797}, {685, 689, 837}, {695, 699, 857}});
    AddQuote(quote, 6, true, {});
    AddQuote(quote, 7, false, {});
    AddQuote(quote, 8, false, {{47, 47, 15}});
    AddQuote(quote, 9, false, {{6, 6, 15}, {47, 48, 19}, {52, 52, 27}});
    AddQuote(quote, 10, true, {{13, 13, 79}, {52, 52, 83}});
    AddQuote(quote, 11, true, {});
    AddQuote(quote, 12, true, {{13, 13, 79}, {49, 50, 91}, {52, 52, 103}, {22, 22, 115}, {32, 32, 119}});
    AddQuote(quote, 13, true, {{13, 13, 79}, {49, 50, 91}, {14, 15, 103}, {52, 52, 111}, {22, 22, 123},
                               {32, 32, 127}, {66, 66, 179, F64}});
    AddQuote(quote, 14, false, {});
    AddQuote(quote, 15, true, {{13, 13, 83}, {10, 11, 87}, {17, 17, 95}, {22, 27, 115}, {32, 36, 155},
                               {14, 15, 175}, {52, 52, 183}, {128, 128, 195}});
    AddQuote(quote, 16, false, {{6, 6, 15}, {47, 48, 19}, {52, 52, 27}});
    AddQuote(quote, 17, false, {});
    AddQuote(quote, 18, true, {{13, 13, 83}, {52, 52, 87}, {128, 128, 103}, {47, 47, 223}, {49, 51, 227}});
    AddQuote(quote, 19, true, {{13, 13, 79}, {52, 52, 83}});
    AddQuote(quote, 20, false, {});
    AddQuote(quote, 21, true, {{13, 13, 79}, {10, 11, 83}, {17, 17, 91}, {22, 26, 131}, {27, 27, 171},
                               {32, 36, 211}, {14, 15, 251}, {52, 52, 259}, {128, 128, 263}});
    AddQuote(quote, 22, true, {{13, 13, 83}, {10, 11, 87}, {17, 17, 95}, {22, 26, 135}, {27, 27, 175},
                               {32, 36, 215}, {14, 15, 255}, {52, 52, 263}, {128, 128, 275}});
    AddQuote(quote, 23, true, {{13, 13, 83}, {10, 11, 87}, {17, 17, 95}, {22, 27, 115}, {32, 36, 155},
                               {14, 15, 175}, {52, 52, 183}, {128, 128, 195}});
    AddQuote(quote, 24, false, {{47, 47, 19}});

    // Types 25 and 48 are in none of these lists, so their layout is empty: the body has length 0
    // and PlaceAll refuses every field for them.
    auto& tick = layouts.tick;
    AddTick(tick, {1, 7, 21, 23, 26, 32, 33, 44, 45, 51}, {{47, 48, 0}, {51, 52, 8}, {49, 50, 16}});
    AddTick(tick, {2, 34, 39, 40, 46, 47}, {{47, 48, 0}, {51, 52, 8}});
    AddTick(tick, {3, 4, 5, 6, 9, 12, 14, 15, 16, 17, 18, 20, 28, 29, 30, 41, 49, 50}, {{47, 47, 0}});
    AddTick(tick, {8}, {{47, 48, 0}});
    AddTick(tick, {10}, {{47, 48, 0}, {51, 52, 8}, {49, 50, 16}, {229, 229, 25}, {1001, 1001, 29}});
    AddTick(tick, {11}, {{47, 47, 0}, {49, 52, 4}});
    AddTick(tick, {13}, {{48, 48, 1}, {51, 51, 5}});
    AddTick(tick, {19}, {{229, 229, 17}});
    AddTick(tick, {22, 42}, {{47, 48, 0}, {51, 51, 8}});
    AddTick(tick, {24}, {{47, 48, 0}, {51, 51, 8}, {49, 50, 16}});
    AddTick(tick, {27}, {{48, 48, 13}});
    AddTick(tick, {31}, {{48, 48, 0}});
    AddTick(tick, {35, 36, 37}, {{51, 51, 16}});
    AddTick(tick, {38}, {{51, 51, 16}, {48, 48, 28}});
    AddTick(tick, {43}, {{48, 48, 16}, {51, 51, 20}});
    AddTick(tick, {52}, {{49, 49, 0}, {50, 50, 24}});

    // PlaceAll shifts a 64-bit one by the member's index, which is defined only for indexes below
    // 64.
    for (const Layout& layout : layouts.quote)
        if (layout.members.size() > kMaxMembers)
            throw std::logic_error("a quote layout outgrows the duplicate check");
    return layouts;
}

const Layouts& AllLayouts()
{
    // Built on the first call and by one thread only, as C++ guarantees for a local static; later
    // calls only read it, so threads can share it without a lock.
    static const Layouts layouts = MakeLayouts();
    return layouts;
}

const Layout* QuoteLayout(std::int32_t type)
{
    if (type < 1 || type > 24)
        return nullptr;
    return &AllLayouts().quote[static_cast<std::size_t>(type)];
}

const Layout* TickLayout(std::int32_t type)
{
    if (type < 1 || type > 52)
        return nullptr;
    return &AllLayouts().tick[static_cast<std::size_t>(type)];
}

// Copies bytes because members lie at unaligned offsets, such as Field 133 at 5, where writing
// through a T pointer would be undefined.
template <typename T>
void Store(unsigned char* at, T value)
{
    std::memcpy(at, &value, sizeof value);
}

std::string Number(double value)
{
    // Integral values print without a fraction; the rest with enough digits to tell them apart.
    char text[32];
    // Seventeen significant digits tell any two doubles apart, and the longest text, such as
    // -1.7976931348623157e+308 with its 24 characters, fits the buffer.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Absent members read back as the marker where their width can hold it; the narrow head members
// (Field 5, Field 4) are zero.
void FillDefaults(const Layout& layout, unsigned char* body)
{
    for (const Member& member : layout.members) {
        unsigned char* at = body + member.offset;
        switch (member.width) {
        case Width::Int32: Store(at, kNoValue); break;
        case Width::Float64: Store(at, kNoValueDouble); break;
        case Width::Int8:
        case Width::Int16: break;
        }
    }
}

// Apart from Checked, so that the check of every member stays a few instructions inline.
[[noreturn, gnu::cold, gnu::noinline]] void CannotHold(std::int32_t field, double value)
{
    throw RecordBuildError("field " + std::to_string(field) + " cannot hold " + Number(value));
}

// The range is tested first because converting a double beyond T's range is undefined, and the
// test is written as a negation so that NaN, which fails both comparisons, is refused too. For
// int8, 52 passes, 52.5 truncates to 52 and differs, and 128 is above 127.
template <typename T>
[[gnu::always_inline]] inline T Checked(double value, std::int32_t field)
{
    constexpr auto low = static_cast<double>(std::numeric_limits<T>::min());
    constexpr auto high = static_cast<double>(std::numeric_limits<T>::max());
    // In range, the conversion truncates: it gives the value back only for a whole number.
    if (!(value >= low && value <= high) || static_cast<double>(static_cast<T>(value)) != value)
        CannotHold(field, value);
    return static_cast<T>(value);
}

void Place(const Member& member, double value, unsigned char* body)
{
    unsigned char* at = body + member.offset;
    switch (member.width) {
    case Width::Int8: Store(at, Checked<std::int8_t>(value, member.field)); break;
    case Width::Int16: Store(at, Checked<std::int16_t>(value, member.field)); break;
    case Width::Int32: Store(at, Checked<std::int32_t>(value, member.field)); break;
    case Width::Float64: Store(at, value); break;
    }
}

// Places each given field; throws for a field the layout lacks or one given twice.
template <typename Fields>
void PlaceAll(const Layout& layout, const Fields& fields, const char* what, std::int32_t type, unsigned char* body)
{
    std::uint64_t placed = 0;
    for (const auto& [field, value] : fields) {
        const int index = layout.IndexOf(field);
        if (index < 0)
            throw RecordBuildError(std::string(what) + " type " + std::to_string(type) + " cannot hold field "
                                   + std::to_string(field));
        // The bit stands for the member's index and not the field number, so that fields up to
        // 1001 fit in 64 bits.
        const std::uint64_t bit = std::uint64_t {1} << index;
        if (placed & bit)
            throw RecordBuildError("field " + std::to_string(field) + " given twice");
        placed |= bit;
        Place(layout.members[static_cast<std::size_t>(index)], static_cast<double>(value), body);
    }
}

// Quote type 4 holds its trade members only under Field 5 '4' or '5': given those members, an
// absent Field 5 is set to '4', and any other Field 5 would make them unreadable, so it is refused.
void SettleType4Trade(const FeedEvent& event, unsigned char* body)
{
    // Looks at the event's fields and not at the body, where a Field 5 of 0 looks the same as none
    // at all: beside trade members a given 0 is refused, while an absent one becomes '4'.
    bool trade = false;
    bool field5 = false;
    for (const auto& entry : event.quoteFields) {
        trade = trade || entry.first == 47 || entry.first == 48 || entry.first == 51;
        field5 = field5 || entry.first == 5;
    }
    if (!trade)
        return;
    if (!field5) {
        // Byte 4 is Field 5's place in kHead. The code stays in the record, so reading it back
        // gives a Field 5 of 52 that the event did not have.
        body[4] = kField5TradeCode4;
        return;
    }
    if (body[4] != kField5TradeCode4 && body[4] != kField5TradeCode5)
        throw RecordBuildError("quote type 4 holds fields 47, 48 and 51 only with field 5 '4' (52) or '5' (53)");
}

struct SuffixCode {
    std::string_view suffix;
    std::int32_t code;
};

// Each suffix and each code occurs once, so the lookup by suffix and the one by code undo each
// other. The codes are not consecutive (10 and 13 to 20 are free), so a code cannot serve as an
// index.
constexpr SuffixCode kSuffixes[] = {
    {"TW", 1}, {"TE", 2}, {"TF", 3}, {"SG", 4},  {"FX", 5},  {"FS", 6},  {"HK", 7},
    {"SH", 8}, {"SZ", 9}, {"JP", 11}, {"US", 12}, {"LN", 21}, {"GE", 22},
};

template <typename T>
T Load(const unsigned char* at)
{
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

// The members of a body that hold a value, in the layout's order; a field that two members share
// is read from the one that PlaceAll writes. Quote type 4's trade members count only under Field 5
// '4' or '5', as SettleType4Trade has it.
template <typename Value>
void ReadMembers(const Layout& layout, const unsigned char* body, bool type4, std::vector<std::pair<std::int32_t, Value>>& out)
{
    const bool type4Trade = type4 && (body[4] == kField5TradeCode4 || body[4] == kField5TradeCode5);
    for (std::size_t i = 0; i < layout.members.size(); ++i) {
        const Member& member = layout.members[i];
        if (layout.IndexOf(member.field) != static_cast<int>(i))
            continue;
        if (type4 && !type4Trade && (member.field == 47 || member.field == 48 || member.field == 51))
            continue;
        const unsigned char* at = body + member.offset;
        switch (member.width) {
        // Zero means absent in the narrow members, so a Field 4 or 5 given as 0 does not come
        // back.
        case Width::Int8:
            if (const auto value = Load<std::int8_t>(at); value != 0)
                out.emplace_back(member.field, static_cast<Value>(value));
            break;
        case Width::Int16:
            if (const auto value = Load<std::int16_t>(at); value != 0)
                out.emplace_back(member.field, static_cast<Value>(value));
            break;
        // A field given the marker's own value, -2147483648, passes Checked and is stored, but
        // reads as absent here.
        case Width::Int32:
            if (const auto value = Load<std::int32_t>(at); value != kNoValue)
                out.emplace_back(member.field, static_cast<Value>(value));
            break;
        case Width::Float64:
            if (const auto value = Load<double>(at); value != kNoValueDouble)
                out.emplace_back(member.field, static_cast<Value>(value));
            break;
        }
    }
}

} // namespace

// The reverse of BuildRecordInto. Its checks come before the first write to event, so a refused
// record leaves the event as it was.
void EventOfRecord(const unsigned char* bytes, std::size_t size, FeedEvent& event)
{
    using AlertDataNotify::AlertData;

    if (size < sizeof(AlertData))
        throw RecordBuildError("a record of " + std::to_string(size) + " bytes is shorter than its header");
    const AlertData header = Load<AlertData>(bytes);
    const Layout* const quote = header.nQuoteType != 0 ? QuoteLayout(header.nQuoteType) : nullptr;
    const Layout* const tick = header.nTickType != 0 ? TickLayout(header.nTickType) : nullptr;
    if ((header.nQuoteType != 0 && quote == nullptr) || (header.nTickType != 0 && tick == nullptr))
        throw RecordBuildError("quote type " + std::to_string(header.nQuoteType) + " or tick type "
                               + std::to_string(header.nTickType) + " is unknown");
    const std::uint32_t quoteLength = quote != nullptr ? quote->length : 0;
    const std::uint32_t tickLength = tick != nullptr ? tick->length : 0;
    // The lengths have to match the layouts exactly, since the offsets hold for no other length.
    // Quote type 1 with tick type 1 means 79 and 24 bytes, so the size is the header and 103 more;
    // a type of 0 requires length 0.
    if (header.nQuoteLen != static_cast<std::int32_t>(quoteLength) || header.nTickLen != static_cast<std::int32_t>(tickLength)
        || size != sizeof(AlertData) + quoteLength + tickLength)
        throw RecordBuildError("the record's lengths are not those of its types");
    const auto suffix = std::find_if(std::begin(kSuffixes), std::end(kSuffixes),
                                     [&header](const SuffixCode& entry) { return entry.code == header.nExchange; });
    if (suffix == std::end(kSuffixes))
        throw RecordBuildError("exchange code " + std::to_string(header.nExchange) + " has no symbol suffix");

    const std::size_t codeLength = strnlen(header.szCode, kCodeCapacity);
    event.symbolId.assign(header.szCode, codeLength);
    event.symbolId += '.';
    event.symbolId += suffix->suffix;
    event.time = header.nTime;
    event.kind = header.nKind;
    event.quoteType = header.nQuoteType;
    event.tickType = header.nTickType;
    event.tickNo = header.nTickNo;
    event.quoteFields.clear();
    event.tickFields.clear();
    const unsigned char* const quoteBody = bytes + sizeof(AlertData);
    if (quote != nullptr)
        ReadMembers(*quote, quoteBody, header.nQuoteType == 4, event.quoteFields);
    if (tick != nullptr)
        ReadMembers(*tick, quoteBody + quoteLength, false, event.tickFields);
}

std::int32_t ExchangeCodeOfSuffix(std::string_view suffix)
{
    for (const SuffixCode& entry : kSuffixes)
        if (entry.suffix == suffix)
            return entry.code;
    return -1;
}

// Asks the layout only: for quote type 4 it answers true for Fields 47, 48 and 51, though building
// them also depends on Field 5. Type 0 and unknown types hold nothing.
bool QuoteTypeHolds(std::int32_t quoteType, std::int32_t field)
{
    const Layout* layout = QuoteLayout(quoteType);
    return layout != nullptr && layout->IndexOf(field) >= 0;
}

bool TickTypeHolds(std::int32_t tickType, std::int32_t field)
{
    const Layout* layout = TickLayout(tickType);
    return layout != nullptr && layout->IndexOf(field) >= 0;
}

std::vector<unsigned char> BuildRecord(const FeedEvent& event)
{
    std::vector<unsigned char> bytes;
    BuildRecordInto(event, bytes);
    return bytes;
}

// Symbol and types are checked before bytes is touched, but a field refused later, in PlaceAll or
// SettleType4Trade, leaves a partly built record in bytes, so a caller must not use it after a
// throw.
void BuildRecordInto(const FeedEvent& event, std::vector<unsigned char>& bytes)
{
    using AlertDataNotify::AlertData;

    // The last point separates the suffix, so a code may itself hold points: A.B.US gives the code
    // A.B and the suffix US.
    const std::size_t point = event.symbolId.rfind('.');
    if (point == std::string::npos || point == 0)
        throw RecordBuildError("symbol ID " + QuotedExcerpt(event.symbolId) + " is not code.suffix");
    const std::string_view code = std::string_view(event.symbolId).substr(0, point);
    const std::string_view suffix = std::string_view(event.symbolId).substr(point + 1);
    const std::int32_t exchange = ExchangeCodeOfSuffix(suffix);
    if (exchange < 0)
        throw RecordBuildError("symbol ID " + QuotedExcerpt(event.symbolId) + " has no known exchange suffix");
    // A zero inside the code would end it early when EventOfRecord measures it with strnlen.
    if (code.size() > kCodeCapacity || code.find('\0') != std::string_view::npos)
        throw RecordBuildError("symbol code " + QuotedExcerpt(code) + " does not fit the record");

    const Layout* quote = nullptr;
    // Type 0 means the record has no such part and leaves the pointer null; only another type
    // without a layout is an error.
    if (event.quoteType != 0 && (quote = QuoteLayout(event.quoteType)) == nullptr)
        throw RecordBuildError("unknown quote type " + std::to_string(event.quoteType));
    const Layout* tick = nullptr;
    if (event.tickType != 0 && (tick = TickLayout(event.tickType)) == nullptr)
        throw RecordBuildError("unknown tick type " + std::to_string(event.tickType));
    if (quote == nullptr && !event.quoteFields.empty())
        throw RecordBuildError("quote fields without a quote type");
    if (tick == nullptr && !event.tickFields.empty())
        throw RecordBuildError("tick fields without a tick type");

    const std::uint32_t quoteLength = quote != nullptr ? quote->length : 0;
    const std::uint32_t tickLength = tick != nullptr ? tick->length : 0;
    // assign overwrites what an earlier record left in a reused buffer, so the gaps between
    // members and the narrow members without a value are zero.
    bytes.assign(sizeof(AlertData) + quoteLength + tickLength, 0);

    AlertData header;
    header.nKind = event.kind;
    header.nExchange = static_cast<std::int16_t>(exchange);
    std::memcpy(header.szCode, code.data(), code.size());
    header.nQuoteType = event.quoteType;
    header.nQuoteLen = static_cast<std::int32_t>(quoteLength);
    header.nTime = event.time;
    header.nTickType = event.tickType;
    header.nTickLen = static_cast<std::int32_t>(tickLength);
    header.nTickNo = event.tickNo;
    std::memcpy(bytes.data(), &header, sizeof header);

    unsigned char* const quoteBody = bytes.data() + sizeof(AlertData);
    if (quote != nullptr) {
        // Defaults go in first, as they would overwrite the given fields, and the Field 5 rule
        // goes last, as it reads the byte PlaceAll wrote.
        FillDefaults(*quote, quoteBody);
        PlaceAll(*quote, event.quoteFields, "quote", event.quoteType, quoteBody);
        if (event.quoteType == 4)
            SettleType4Trade(event, quoteBody);
    }
    if (tick != nullptr) {
        unsigned char* const tickBody = quoteBody + quoteLength;
        FillDefaults(*tick, tickBody);
        PlaceAll(*tick, event.tickFields, "tick", event.tickType, tickBody);
    }
}

} // namespace bundled
