// What the settings dialog offers per field: the watchable fields, the condition types of each, the
// value ranges and decimals, and the conversions between spin-box integers and stored value texts.
#pragma once

#include "platform/core/CString.h"

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace detail {

// The fields of the field combo, in the order it lists them.
inline constexpr std::array<int, 13> kAlertFields { 48, 49, 50, 72, 74, 78, 79, 14, 15, 80, 51, 52, 66 };

// A field's values are integers scaled by 10^decimals, between lower and upper inclusive.
struct ValueRange {
    int decimals {};
    int lower {};
    int upper {};
};

// The condition types (1 between, 2 cross, 3 greater, 4 less) the field allows, in combo order.
std::vector<int> ConditionTypesOf(int field);
// Null for a field the dialog does not offer.
const ValueRange* ValueRangeOf(int field);
// The data-source class a condition on the field watches; none for a field that leaves it as it is.
std::optional<int> TickIDOf(int field);

// A spin-box value as stored: "%d" without decimals, "%.Nf" of value / 10^N with 1 to 4 decimals;
// empty for any other number of decimals.
CString ValueText(int value, int decimals);
// A stored value text as a spin-box value: the decimal number that the evaluation reads (empty or
// unreadable text is 0) times 10^decimals, nudged by 0.000001 away from zero and truncated, so that
// "0.0001" is 1 at four decimals and not 0.99999... Clamped to the int range, which a hand-edited
// file could leave.
int SpinValueOf(std::string_view text, int decimals);

} // namespace detail
