// The settings dialog's field tables and value conversions.
#include "dialogs/AlertSetDlgTables.h"

#include "alerts/ConditionTypes.h"
#include "alerts/Evaluation.h"
#include "records/Field.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace detail {

namespace {

struct ConditionRow {
    int type;
    std::array<int, 10> fields; // ended by -1 when shorter
};

// Which condition types a field offers; a field may be in several rows.
constexpr ConditionRow kConditions[] = {
    { kBetween, { 48, 49, 50, 66, -1 } },
    { kCross, { 48, 49, 50, 72, 74, 78, 79, 80, -1 } },
    { kGreater, { 51, 78, 79, 80, 52, 14, 15, 66, -1 } },
    { kLess, { 78, 79, 66, 80, -1 } },
};

struct RangeRow {
    std::array<int, 20> fields; // ended by -1 when shorter
    ValueRange range;
};

// Bounds in scaled units: 999999999 at four decimals is 99999.9999.
constexpr RangeRow kRanges[] = {
    { { 48, 49, 50, -1 }, { 4, 0, 999999999 } },
    { { 72, 74, 51, 52, 14, 15, -1 }, { 0, 0, 9999999 } },
    { { 66, -1 }, { 2, -500000, 500000 } },
    { { 80, -1 }, { 2, 0, 10000 } },
    { { 78, -1 }, { 4, -999999999, 999999999 } },
    { { 79, -1 }, { 2, -10000, 20000 } },
};

template <std::size_t N>
bool Holds(const std::array<int, N>& fields, int field)
{
    for (const int f : fields) {
        if (f == -1)
            return false;
        if (f == field)
            return true;
    }
    return false;
}

} // namespace

std::vector<int> ConditionTypesOf(int field)
{
    std::vector<int> types;
    for (const ConditionRow& row : kConditions)
        if (Holds(row.fields, field))
            types.push_back(row.type);
    return types;
}

const ValueRange* ValueRangeOf(int field)
{
    for (const RangeRow& row : kRanges)
        if (Holds(row.fields, field))
            return &row.range;
    return nullptr;
}

std::optional<int> TickIDOf(int field)
{
    switch (field) {
    case FIELD_TRADE: case FIELD_BID: case FIELD_ASK: case FIELD_TICK_VOL: case FIELD_TOTAL_VOL:
    case FIELD_BASIS: case FIELD_CHANGE: case FIELD_CHANGE_PCT:
        return kTickPrices;
    case FIELD_TOTAL_BID_QTY: case FIELD_TOTAL_ASK_QTY:
        return kTickOrders;
    case FIELD_INNER_VOL: case FIELD_OUTER_VOL: case FIELD_INNER_OUTER_RATIO:
        return kTickInnerOuter;
    default:
        return std::nullopt;
    }
}

CString ValueText(int value, int decimals)
{
    // The stored texts always use a point, whatever locale the process runs in.
    char buffer[48];
    std::to_chars_result result {};
    if (decimals == 0)
        result = std::to_chars(buffer, buffer + sizeof buffer, value);
    else if (decimals >= 1 && decimals <= 4)
        result = std::to_chars(buffer, buffer + sizeof buffer, value / std::pow(10.0, decimals),
                               std::chars_format::fixed, decimals);
    else
        return CString();
    return CString(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

int SpinValueOf(std::string_view text, int decimals)
{
    // No NaN comes out of the decimal reading; an infinity is clamped below.
    const double x = ReadDecimal(text);
    double scaled = x * std::pow(10.0, decimals);
    scaled += x >= 0 ? 0.000001 : -0.000001;
    scaled = std::trunc(scaled);
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(scaled, lowest, highest));
}

} // namespace detail
