// The evaluation's pieces that other files share: the reading of a condition's threshold texts, which
// the tests hold to the C library's own readers, the readers of value texts, and the level
// comparison of IsDataMatch.
#pragma once

#include "alerts/AlertInfo.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "records/AlertData.h"
#include "records/Field.h"

#include <cstdint>
#include <ctime>
#include <string_view>

namespace detail {

struct Thresholds {
    double t1 {};
    double t2 {};
};

// When neither threshold text has a point, both are read as whole numbers (strtol's leading
// numeric part, else 0); otherwise both are read with ReadDecimal.
Thresholds ParseThresholds(const AlertInfo& c);
// A threshold text as a decimal number: its leading part of blanks, a sign, digits with at most one
// point and an exponent (a letter e, a sign, digits), which is the decimal that strtod reads in
// the C locale; 0 when no digit stands there. A threshold is never hexadecimal, infinity or NaN,
// which strtod would also read: "0x10" is the decimal 0 followed by other text.
double ReadDecimal(std::string_view text);
// A value text that stands for no value: empty or "--".
bool IsAbsentText(const CString& text);
// atol and strtod of a value text, in the C locale.
long TextInteger(const CString& text);
double TextDouble(const CString& text);
// Whether field 3's seconds give the record a date: they are 0 or the marker exactly when the date
// is, since every other int32 of seconds has a local date with a time_t 64 bits wide.
static_assert(sizeof(std::time_t) >= 8);
inline bool HasDateSeconds(std::int32_t seconds) { return seconds != 0 && seconds != kNoValue; }
// CAlertItem::IsDataMatch for a record known to have a date.
BOOL DataMatch(AlertDataNotify::AlertData* data, double value, AlertInfo& c);
BOOL DataMatch(AlertDataNotify::AlertData* data, double value, AlertInfo& c, const Thresholds& t);

struct SymbolIdText;
// Whether a record's symbol ID is the item ID, compared as GetItemSymbolID's text with strcmp.
// Defined in line where the evaluation uses it.
bool IsIdOf(const SymbolIdText& id, const char (&itemID)[40]);

} // namespace detail
