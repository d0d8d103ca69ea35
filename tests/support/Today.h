// Today's local date as the alert files name it, for tests that find the day's files.
#pragma once

#include <ctime>
#include <string>

namespace testing_support {

// "YYYYMMDD" in local time.
inline std::string TodayText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

// "AlertHist_YYYYMMDD.xml" of today.
inline std::string TodayHistoryFile() { return "AlertHist_" + TodayText() + ".xml"; }

} // namespace testing_support
