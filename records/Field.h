// The Field IDs that name quote fields, the ones an alert condition can watch and the markers that
// travel in place of a value. Their display names are the alerts layer's (alerts/FieldNames.h).
#pragma once

#include "platform/core/WinTypes.h"

#include <array>
#include <cstdint>

// A Field ID. Any signed 32-bit number is one; the records carry many that have no name here.
enum Field : std::int32_t {
    FIELD_INNER_VOL = 14,
    FIELD_OUTER_VOL = 15,
    FIELD_TRADE = 48,
    FIELD_BID = 49,
    FIELD_ASK = 50,
    FIELD_TICK_VOL = 51,
    FIELD_TOTAL_VOL = 52,
    FIELD_BASIS = 66,
    FIELD_TOTAL_BID_QTY = 72,
    FIELD_TOTAL_ASK_QTY = 74,
    FIELD_CHANGE = 78,
    FIELD_CHANGE_PCT = 79,
    FIELD_INNER_OUTER_RATIO = 80,
};

namespace detail {

// A field that a record does not carry reads as this marker; a member that really holds it cannot
// be told from an absent one.
inline constexpr std::int32_t kNoValue = INT32_MIN;
inline constexpr double kNoValueDouble = -2147483648.0;

// A bid or ask at market price rather than at a limit.
inline constexpr std::int32_t kMarketPrice = 999999999;

// The fields an alert condition can watch, in the order the settings dialog lists them.
inline constexpr std::array<Field, 13> kWatchableFields = {
    FIELD_TRADE,      FIELD_BID,        FIELD_ASK,       FIELD_TOTAL_BID_QTY,     FIELD_TOTAL_ASK_QTY,
    FIELD_CHANGE,     FIELD_CHANGE_PCT, FIELD_INNER_VOL, FIELD_OUTER_VOL,         FIELD_INNER_OUTER_RATIO,
    FIELD_TICK_VOL,   FIELD_TOTAL_VOL,  FIELD_BASIS,
};

} // namespace detail
