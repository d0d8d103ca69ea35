// Wall-clock moments of the alert options: calendar arithmetic, the exchanges' clocks and the
// stored text form.
#include "alerts/WallClock.h"

#include <chrono>
#include <cstdio>

namespace detail {
namespace {

using std::chrono::day;
using std::chrono::days;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

// Taiwan has kept UTC+8 without daylight saving time since 1980, so its clock needs no zone data,
// which a machine may lack.
constexpr WallSeconds kTaipeiOffset = 8 * 3600;

WallSeconds FloorDays(WallSeconds moment)
{
    // Integer division truncates toward zero, so a moment before 1970 is rounded down by hand: -1
    // gives -((1 + 86399) / 86400) = -1, the day 1969-12-31, where plain division would give 0,
    // the day after.
    return moment >= 0 ? moment / kSecondsPerDay : -((-moment + kSecondsPerDay - 1) / kSecondsPerDay);
}

year_month_day DayOf(WallSeconds moment)
{
    return year_month_day(sys_days(days(FloorDays(moment))));
}

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The number of the digits at text[at, at + count); -1 when one of them is no digit.
int DigitsAt(std::string_view text, std::size_t at, std::size_t count)
{
    // The indexes are not checked here, so the caller must have tested the length. At most four
    // digits are asked for, which an int holds.
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!IsAsciiDigit(text[i]))
            return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

} // namespace

std::optional<WallSeconds> WallMoment(long date, long seconds)
{
    // A negative date has to stop here, because the casts to unsigned below would turn its parts
    // into large numbers.
    if (date <= 0 || seconds < 0 || seconds >= kSecondsPerDay)
        return std::nullopt;
    const year_month_day ymd { year(static_cast<int>(date / 10000)), month(static_cast<unsigned>(date / 100 % 100)),
                               day(static_cast<unsigned>(date % 100)) };
    // The parts are split without a check, so 20230229 gets this far as 2023, 2 and 29 and is
    // turned away as no calendar day.
    if (!ymd.ok())
        return std::nullopt;
    // Day 0 is 1970-01-01, so 19700102 at 3600 gives 1 * 86400 + 3600 = 90000.
    return static_cast<WallSeconds>(sys_days(ymd).time_since_epoch().count()) * kSecondsPerDay + seconds;
}

long WallDate(WallSeconds moment)
{
    const year_month_day ymd = DayOf(moment);
    return static_cast<long>(static_cast<int>(ymd.year())) * 10000 + static_cast<long>(static_cast<unsigned>(ymd.month())) * 100
        + static_cast<long>(static_cast<unsigned>(ymd.day()));
}

long WallTimeOfDay(WallSeconds moment)
{
    // Taking off the floored day keeps the result within 0 to 86399 before 1970 too: -1 - (-1 *
    // 86400) = 86399.
    return static_cast<long>(moment - FloorDays(moment) * kSecondsPerDay);
}

WallSeconds EndOfDay(WallSeconds moment)
{
    return FloorDays(moment) * kSecondsPerDay + kSecondsPerDay - 1;
}

bool KeepsTaipeiClock(std::string_view symbolID)
{
    // The last point counts, and exactly two characters must follow it: "2330.TW" has 7 characters
    // and its point at 4, a difference of 3.
    const std::size_t point = symbolID.rfind('.');
    if (point == std::string_view::npos || symbolID.size() - point != 3)
        return false;
    // Only ASCII letters are raised, so the answer does not depend on the process's locale.
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    const char first = upper(symbolID[point + 1]);
    const char second = upper(symbolID[point + 2]);
    return first == 'T' && (second == 'W' || second == 'E' || second == 'F');
}

WallSeconds WallClockAt(std::time_t instant, std::string_view symbolID)
{
    // The instant counts UTC seconds, so instant 0 reads as 28800, 08:00 on Taipei's clock.
    if (KeepsTaipeiClock(symbolID))
        return static_cast<WallSeconds>(instant) + kTaipeiOffset;
    std::tm local {};
    // When the local time cannot be had, the instant is returned as it is, which reads as the UTC
    // clock.
    if (localtime_r(&instant, &local) == nullptr)
        return static_cast<WallSeconds>(instant);
    const long date = (local.tm_year + 1900L) * 10000 + (local.tm_mon + 1L) * 100 + local.tm_mday;
    // A leap second reads as the second before it.
    const long seconds = local.tm_hour * 3600L + local.tm_min * 60L + (local.tm_sec > 59 ? 59 : local.tm_sec);
    return WallMoment(date, seconds).value_or(static_cast<WallSeconds>(instant));
}

WallSeconds WallNow(std::string_view symbolID)
{
    return WallClockAt(std::time(nullptr), symbolID);
}

std::string MomentText(WallSeconds moment)
{
    const long date = WallDate(moment);
    const long seconds = WallTimeOfDay(moment);
    char text[64];
    std::snprintf(text, sizeof text, "%04ld-%02ld-%02ld %02ld:%02ld:%02ld", date / 10000, date / 100 % 100, date % 100,
                  seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

std::optional<WallSeconds> ReadMoment(std::string_view text)
{
    // "YYYY-MM-DD HH:MM" is 16 characters, with ":SS" 19.
    if (text.size() != 16 && text.size() != 19)
        return std::nullopt;
    // The length test above makes these indexes valid.
    if (text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' || (text.size() == 19 && text[16] != ':'))
        return std::nullopt;
    const int y = DigitsAt(text, 0, 4);
    const int mo = DigitsAt(text, 5, 2);
    const int d = DigitsAt(text, 8, 2);
    const int h = DigitsAt(text, 11, 2);
    const int mi = DigitsAt(text, 14, 2);
    const int s = text.size() == 19 ? DigitsAt(text, 17, 2) : 0;
    // Hours, minutes and seconds need their own limits, since WallMoment sees only their sum and
    // would take 09:75 as 10:15. A wrong month or day is left to its calendar check.
    if (y < 0 || mo < 0 || d < 0 || h < 0 || h > 23 || mi < 0 || mi > 59 || s < 0 || s > 59)
        return std::nullopt;
    return WallMoment(y * 10000L + mo * 100L + d, h * 3600L + mi * 60L + s);
}

} // namespace detail
