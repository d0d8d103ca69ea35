// The tick head offsets of tick record types 1 to 52, shaped as their getters in TickGetters.cpp.
#include "records/TickHead.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace detail {
namespace {

// The head's first depth members (47 at 0, 48 at 4, 51 at 8, 52 at 12), then the type's own.
constexpr TickHeadOffsets Shape(int depth, std::initializer_list<std::pair<std::int32_t, std::int8_t>> members = {})
{
    TickHeadOffsets at {};
    at.fill(-1);
    const std::pair<std::int32_t, std::int8_t> head[] = { { 47, 0 }, { 48, 4 }, { 51, 8 }, { 52, 12 } };
    for (int i = 0; i < depth; ++i)
        at[static_cast<std::size_t>(head[i].first - kFirstHeadField)] = head[i].second;
    for (const auto& [field, offset] : members)
        at[static_cast<std::size_t>(field - kFirstHeadField)] = offset;
    return at;
}

constexpr TickHeadOffsets kFullWithBidAsk = Shape(4, { { 49, 16 }, { 50, 20 } });
constexpr TickHeadOffsets kFull = Shape(4);
constexpr TickHeadOffsets kTimeOnly = Shape(1);
constexpr TickHeadOffsets kNone = Shape(0);

constexpr std::array<TickHeadOffsets, kTickGetterCount> kOffsets = [] {
    std::array<TickHeadOffsets, kTickGetterCount> types {};
    types.fill(kNone);
    for (const int type : { 1, 7, 21, 23, 26, 32, 33, 44, 45, 51 })
        types[type] = kFullWithBidAsk;
    for (const int type : { 2, 34, 39, 40, 46, 47 })
        types[type] = kFull;
    for (const int type : { 3, 4, 5, 6, 9, 12, 14, 15, 16, 17, 18, 20, 28, 29, 30, 41, 49, 50 })
        types[type] = kTimeOnly;
    types[8] = Shape(2);
    types[10] = kFullWithBidAsk;
    types[11] = Shape(1, { { 49, 4 }, { 50, 8 }, { 51, 12 }, { 52, 16 } });
    types[13] = Shape(0, { { 48, 1 }, { 51, 5 } });
    types[22] = Shape(3);
    types[24] = Shape(3, { { 49, 16 }, { 50, 20 } });
    types[27] = Shape(0, { { 48, 13 } });
    types[31] = Shape(0, { { 48, 0 } });
    for (const int type : { 35, 36, 37 })
        types[type] = Shape(0, { { 51, 16 } });
    types[38] = Shape(0, { { 51, 16 }, { 48, 28 } });
    types[42] = Shape(3);
    types[43] = Shape(0, { { 48, 16 }, { 51, 20 } });
    types[52] = Shape(0, { { 49, 0 }, { 50, 24 } });
    return types;
}();

// For each type the bytes that hold its head fields: a record that long reads every one of them
// without a bounds check of its own.
constexpr std::array<std::uint8_t, kTickGetterCount> kHeadEnds = [] {
    std::array<std::uint8_t, kTickGetterCount> ends {};
    for (std::size_t type = 0; type < kOffsets.size(); ++type)
        for (const std::int8_t at : kOffsets[type])
            if (at >= 0 && at + 4 > ends[type])
                ends[type] = static_cast<std::uint8_t>(at + 4);
    return ends;
}();

} // namespace

constinit const std::array<TickHeadOffsets, kTickGetterCount> kTickHeadOffsets = kOffsets;

void ReadTickHead(const RecordBody& body, std::int32_t tickType, TickHeadValues& head)
{
    const TickHeadOffsets& offsets = kOffsets[static_cast<std::size_t>(tickType)];
    head.fill(kNoValue);
    // Most records hold the whole head, and then no field needs a bounds check of its own.
    if (const unsigned char* const bytes = body.Prefix(kHeadEnds[static_cast<std::size_t>(tickType)])) {
#pragma GCC unroll 6
        for (std::size_t i = 0; i < kHeadFields; ++i)
            if (offsets[i] >= 0)
                std::memcpy(&head[i], bytes + offsets[i], sizeof head[i]);
        return;
    }
    for (std::size_t i = 0; i < kHeadFields; ++i)
        if (offsets[i] >= 0)
            head[i] = body.Int32(static_cast<std::uint32_t>(offsets[i]));
}

} // namespace detail
