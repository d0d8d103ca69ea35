// Moments of the alert options on the clock of a symbol's exchange: the date and time a clock on
// the exchange's wall shows, as seconds, with the texts the alert list and the dialogs give them.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace detail {

// Seconds from 1970-01-01 00:00:00 to the moment, both read on the same wall clock: no zone is
// applied to it, so a record's date and time and a moment the user typed compare as they read.
using WallSeconds = std::int64_t;
inline constexpr WallSeconds kSecondsPerDay = 86400;

// The moment of a date YYYYMMDD at seconds after midnight (0 to 86399); none for a date that is
// no day of the calendar, such as the 0 of a record without a date.
std::optional<WallSeconds> WallMoment(long date, long seconds);
// The date YYYYMMDD and the seconds after midnight of a moment.
long WallDate(WallSeconds moment);
long WallTimeOfDay(WallSeconds moment);
// The last second of the moment's day.
WallSeconds EndOfDay(WallSeconds moment);

// Whether the symbol trades on a Taiwan exchange (ID suffix .TW, .TE or .TF, the exchanges 1, 2
// and 3 of the symbol directory): its records are stamped on Taipei's clock.
bool KeepsTaipeiClock(std::string_view symbolID);
// The symbol's wall clock at an instant: Taipei's for the Taiwan exchanges, the process's local
// time for any other.
WallSeconds WallClockAt(std::time_t instant, std::string_view symbolID);
WallSeconds WallNow(std::string_view symbolID);

// "YYYY-MM-DD HH:MM:SS", the form the alert list stores.
std::string MomentText(WallSeconds moment);
// That form, or the same without its seconds, with nothing before or after it; none for any other
// text or for a date or time that does not exist.
std::optional<WallSeconds> ReadMoment(std::string_view text);

} // namespace detail
