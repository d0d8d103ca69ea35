// The numbers an alert condition holds in AlertInfo: its type, the TickID that says where its
// field comes from, and the side a cross condition has seen its value on.
#pragma once

#include <cstdint>

namespace detail {

// AlertInfo::Type. The display name of a type is string resource IDS_CONDITION_NAME_BASE + type.
enum ConditionType : std::int32_t {
    kBetween = 1, // Value1 < x < Value2, both bounds excluded
    kCross = 2,   // x passes Value1 in either direction
    kGreater = 3, // x > Value1
    kLess = 4,    // x < Value1
};

// AlertInfo::TickID, the data-source class of the field. A condition with any other TickID is
// kept and stored but never fires.
enum TickSource : std::int32_t {
    kTickPrices = 1,       // prices and volumes: Fields 48 to 52, 66, 78 and 79
    kTickUnassigned = 5,   // evaluated like 1 and 8, but the settings dialog gives it to no field
    kTickOrders = 8,       // the order totals, Fields 72 and 74
    kTickInnerOuter = -10, // inner and outer volume and their ratio, Fields 14, 15 and 80
};

// AlertInfo::CrossSide: where a cross condition last saw its value against Value1.
enum CrossingSide : std::int32_t {
    kBelow = 0,
    kAbove = 1,
    kSideUnknown = 2, // not settled yet, or the value equalled the threshold
};

} // namespace detail
