// The evaluation's pieces that other files share: the reading of a condition's threshold texts, which
// the tests hold to the C library's own readers, and the level comparison of IsDataMatch.
#pragma once

#include "alerts/AlertInfo.h"
#include "platform/core/WinTypes.h"
#include "records/AlertData.h"

namespace detail {

struct Thresholds {
    double t1 {};
    double t2 {};
};

// Neither text with a point: both read as whole numbers (strtol's leading numeric part, else 0);
// otherwise both as decimals (strtod's, in the C locale).
Thresholds ParseThresholds(const AlertInfo& c);
// CAlertItem::IsDataMatch for a record known to have a date.
BOOL DataMatch(AlertDataNotify::AlertData* data, double value, AlertInfo& c);

} // namespace detail
