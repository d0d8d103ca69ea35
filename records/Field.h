// The Field IDs that name quote fields, the ones an alert condition can watch and the markers that
// travel in place of a value. Their display names are the alerts layer's (alerts/FieldNames.h).
#pragma once

#include "platform/core/WinTypes.h"

#include <array>
#include <cstdint>

// A Field ID. Any signed 32-bit number is one; the records carry many that have no name here.
enum Field : std::int32_t {
    FIELD_DATE = 3,               // seconds since 1970-01-01 UTC, shown as the local date
    FIELD_BOARD = 5,              // one byte holding a character, the record's board
    FIELD_PREV_CLOSE = 6,
    FIELD_INNER_VOL = 14,
    FIELD_OUTER_VOL = 15,
    FIELD_BID_QTY_1 = 22,         // the five best bid quantities are 22 to 26
    FIELD_ASK_QTY_1 = 32,         // the five best ask quantities are 32 to 36
    FIELD_TIME = 47,              // seconds after midnight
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
    FIELD_REFERENCE = 82,         // the reference price, which stands in for an absent previous close
    FIELD_TRADE_UNIT = 128,       // shares per lot
    FIELD_TICK_VOL_SHARES = 229,  // the odd shares that go with the tick volume's whole lots
    FIELD_BOARD_CODE = 532,       // a board number that some exchanges give in place of Field 5
    FIELD_BID_LOTS_1 = 675,       // the five best bids in whole lots (675 to 679) ...
    FIELD_ASK_LOTS_1 = 685,       // ... and asks (685 to 689)
    FIELD_BID_SHARES_1 = 690,     // the odd shares of the same bids (690 to 694) ...
    FIELD_ASK_SHARES_1 = 695,     // ... and asks (695 to 699)
    FIELD_TOTAL_VOL_SHARES = 1001,
};

namespace detail {

// A field that a record does not carry reads as this marker; a member that really holds it cannot
// be told from an absent one.
inline constexpr std::int32_t kNoValue = INT32_MIN;
inline constexpr double kNoValueDouble = -2147483648.0;

// A bid or ask at market price rather than at a limit.
inline constexpr std::int32_t kMarketPrice = 999999999;

// The five price levels of a book, each a field of its own from the first level's field on.
inline constexpr std::int32_t kBookLevels = 5;

// A record whose Field 5 holds the character '1' is not one that alerts are evaluated on.
inline constexpr std::int32_t kBoardWithoutAlerts = '1';

// The fields an alert condition can watch, in the order the settings dialog lists them.
inline constexpr std::array<Field, 13> kWatchableFields = {
    FIELD_TRADE,      FIELD_BID,        FIELD_ASK,       FIELD_TOTAL_BID_QTY,     FIELD_TOTAL_ASK_QTY,
    FIELD_CHANGE,     FIELD_CHANGE_PCT, FIELD_INNER_VOL, FIELD_OUTER_VOL,         FIELD_INNER_OUTER_RATIO,
    FIELD_TICK_VOL,   FIELD_TOTAL_VOL,  FIELD_BASIS,
};

} // namespace detail
