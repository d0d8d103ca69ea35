// The tick getter table: for each tick record type, the getter that reads a field of that type's
// record by Field ID.
#pragma once

#include "records/RecordBody.h"

#include <array>
#include <cstdint>

namespace detail {

// Reads one field of a tick record; the marker when the type does not carry it.
using TickGetter = std::int32_t (*)(RecordBody tick, std::int32_t field) noexcept;

// Indexed by nTickType; entries 1 to 52 are filled, 0 and 53 to 71 are null.
inline constexpr std::size_t kTickGetterCount = 72;
extern const std::array<TickGetter, kTickGetterCount> kTickGetters;

} // namespace detail
