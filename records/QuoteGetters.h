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

} // namespace detail
