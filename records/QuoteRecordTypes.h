// Which quote record types begin with the full base (head plus sixteen members) and which with the
// head alone; readers that treat the two families differently ask here.
#pragma once

#include <cstdint>

namespace detail {

// Types 1 to 24 exist; the head-only ones are 7, 8, 9, 14, 16, 17, 20 and 24.
constexpr bool IsBaseQuoteType(std::int32_t type) noexcept
{
    switch (type) {
    case 1: case 2: case 3: case 4: case 5: case 6: case 10: case 11:
    case 12: case 13: case 15: case 18: case 19: case 21: case 22: case 23:
        return true;
    default:
        return false;
    }
}

} // namespace detail
