// The quote getter table: for each quote record type, the getter that reads a field of that type's
// record by Field ID.
#pragma once

#include "records/RecordBody.h"

#include <array>
#include <cstdint>

namespace detail {

// Reads one field of a quote record; the marker when the type does not carry it.
using QuoteGetter = double (*)(RecordBody quote, std::int32_t field) noexcept;

// Indexed by nQuoteType; entries 1 to 24 are filled, 0, 25 and 26 are null.
inline constexpr std::size_t kQuoteGetterCount = 27;
extern const std::array<QuoteGetter, kQuoteGetterCount> kQuoteGetters;

// The fields of the head that every quote type begins with, the marker for any other field: every
// type's getter answers these the same.
inline double QuoteHeadLayer(const RecordBody& quote, std::int32_t field) noexcept
{
    switch (field) {
    case 3: return quote.Int32(0);
    case 5: return quote.Int8(4);
    case 133: return quote.Int32(5);
    case 532: return quote.Int32(11);
    default: return kNoValueDouble;
    }
}

} // namespace detail
