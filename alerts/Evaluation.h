// The evaluation's reading of a condition's threshold texts, shared with the tests that hold it to
// the C library's own readers.
#pragma once

#include "alerts/AlertInfo.h"

namespace detail {

struct Thresholds {
    double t1 {};
    double t2 {};
};

// Neither text with a point: both read as whole numbers (strtol's leading numeric part, else 0);
// otherwise both as decimals (strtod's, in the C locale).
Thresholds ParseThresholds(const AlertInfo& c);
// ParseThresholds through a small per-thread cache: a condition's reading depends on its two texts
// alone, and the same conditions come back at every arriving record, so a reading is reused when
// both texts are byte for byte those it was made from.
Thresholds ReadThresholds(const AlertInfo& c);

} // namespace detail
