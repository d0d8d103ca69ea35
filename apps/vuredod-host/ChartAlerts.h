// What the price chart draws of a symbol's alerts: the price thresholds of its conditions in the
// manager's alert map, and the times its alerts fired in today's history.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace detail {

// The fields whose thresholds are prices on the chart's scale: the last price, the bid, the ask.
bool IsPriceField(std::int32_t field);

// The condition as the library names it in the history window ("成交大於1048"); empty for a field
// other than a price field or a type other than 1 to 4.
QString ConditionLabel(std::int32_t field, std::int32_t type, std::string_view value1, std::string_view value2,
                       bool traditional);

struct ThresholdLine {
    double price {};
    QString label;
    bool operator==(const ThresholdLine&) const = default;
};

struct Firing {
    std::int32_t seconds {};       // after midnight
    std::optional<double> price;   // the value that fired, for a condition on a price field
    bool operator==(const Firing&) const = default;
};

struct ChartAlerts {
    std::vector<ThresholdLine> thresholds; // one per bound: a range has two
    std::vector<Firing> firings;           // in the history's order
    bool operator==(const ChartAlerts&) const = default;
};

// The enabled price conditions of the symbol and its firings of the day, copied out under the
// manager's read lock (nothing is held once it returns).
ChartAlerts ReadChartAlerts(const std::string& symbolID, bool traditional);

} // namespace detail
