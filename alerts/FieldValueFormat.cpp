// The formatting of scaled field values (volumes and amounts by the symbol's type and trade
// unit), the K and M abbreviation, and the display format of type-12 volumes.
#include "alerts/FieldText.h"

#include "records/Field.h"
#include "records/FieldAccess.h"
#include "records/SymbolType.h"

#include <cmath>
#include <cstdint>

namespace {

using AlertDataNotify::AlertData;
using detail::kNoValue;
using SymbolLookup = detail::RecordSymbol;
using enum detail::SymbolType;
using enum detail::SymbolSubType;

constexpr const char* kDashes = "--";

// Whether a double truncates to an int32 (false for NaN and the infinities).
bool FitsInt32(double v) { return v > -2147483649.0 && v < 2147483648.0; }

} // namespace

namespace {

// Prints a value as "%d" prints its truncation. A value that an int32 cannot hold is printed in
// full instead of wrapping around.
void PrintWhole(double y, CString& text)
{
    if (FitsInt32(y))
        text.Format("%d", static_cast<std::int32_t>(y));
    else
        text.Format("%.0f", std::trunc(y));
}

} // namespace

BOOL FormatFieldValue(const AlertData* p, CString& text, double value, std::int32_t field)
{
    if (p == nullptr)
        return FALSE;
    SymbolLookup symbol(*p);
    return detail::FormatFieldValue(symbol, text, value, field);
}

namespace {

// A value outside the int32 range truncates to no int32 at all; it is treated as absent.
bool IsAbsentValue(double value) { return !FitsInt32(value) || static_cast<std::int32_t>(value) == kNoValue; }

} // namespace

detail::ScaledKind detail::ClassifyFieldValue(RecordSymbol& symbol, double value, double& whole)
{
    if (IsAbsentValue(value))
        return ScaledKind::Absent;
    const std::int32_t type = symbol.Type();
    if (type >= kFuture && type <= kFutureSpread)
        return ScaledKind::Printed;
    const double y = symbol.TradeUnit() * value;
    if ((type == kChinaAShare || type == kOverseasStock || type == kBidQuoted) && y == kNoValueDouble)
        return ScaledKind::Absent;
    if (type == kChinaAShare || (type == kOverseasStock && symbol.SubType() != kOverseasWholeShares))
        return ScaledKind::Printed;
    // PrintWhole's text: "%d" of the truncated value, or "%.0f" of a whole double, both of which
    // read back exactly as the number printed.
    whole = FitsInt32(y) ? static_cast<double>(static_cast<std::int32_t>(y)) : std::trunc(y);
    return ScaledKind::Whole;
}

BOOL detail::FormatFieldValue(RecordSymbol& symbol, CString& text, double value, std::int32_t field)
{
    text = kDashes;
    if (IsAbsentValue(value))
        return FALSE;
    const AlertData* p = &symbol.Record();
    const std::int32_t type = symbol.Type();
    const std::int32_t subType = symbol.SubType();
    const std::int32_t unit = symbol.TradeUnit();
    const std::int32_t total = GetQuoteInt(p, 13);
    const double y = unit * value;

    if (type >= kFuture && type <= kFutureSpread) {
        // Futures volumes carry four implied decimals; the tiny addend keeps a value such as
        // 0.125 from printing as 0.12 after the division.
        if (y == 0) {
            text = "0";
            return FALSE;
        }
        const double z = y / 10000 + 0.00000001;
        // Order quantities (40 to 43, 72, 74, 97, 98, 163) always keep two decimals; only a tick
        // volume of options and spreads on a thin day shows four.
        if ((type == kOption || type == kFutureSpread) && field == FIELD_TICK_VOL && total <= 30000)
            text.Format("%.4f", z);
        else
            text.Format("%.2f", z);
        return FALSE;
    }
    if (type == kChinaAShare) {
        if (y == detail::kNoValueDouble)
            return FALSE;
        if (subType == kChinaShanghai || subType == kChinaShenzhen || subType == 101 || subType == 201) {
            const double z = y / 100000000;
            if (z == 0)
                text = "0";
            else if (static_cast<std::int64_t>(total) * unit >= 1000000000)
                text.Format("%.2f", z);
            else
                text.Format("%.4f", z);
            return FALSE;
        }
        FormatAbbrev(y, text);
        return TRUE;
    }
    if (type == kOverseasStock) {
        if (y == detail::kNoValueDouble)
            return FALSE;
        if (subType == kOverseasWholeShares) {
            PrintWhole(y, text);
            return FALSE;
        }
        FormatAbbrev(y, text);
        return TRUE;
    }
    if (type == kBidQuoted && y == detail::kNoValueDouble)
        return FALSE;
    PrintWhole(y, text);
    return FALSE;
}

void FormatAbbrev(double v, CString& text)
{
    if (v >= 100000000 || v <= -100000000) {
        text.Format("%.0fM", v / 1000000);
    } else if (v >= 1000000 || v <= -1000000) {
        text.Format("%.2fM", v / 1000000);
    } else if (v >= 100000 || v <= -100000) {
        text.Format("%.0fK", v / 1000);
    } else if (v >= 10000 || v <= -10000) {
        const double k = v / 1000;
        text.Format(std::trunc(k) * 1000 == v ? "%.0fK" : "%.1fK", k);
    } else {
        text.Format("%.f", v);
    }
}

CString GetVolumeFormat(const AlertData* p, std::int32_t field, double d)
{
    if (p == nullptr)
        return {};
    SymbolLookup symbol(*p);
    if (symbol.Type() != kLotAndShare)
        return {};
    int decimals = -1;
    const auto in = [field](std::int32_t from, std::int32_t to) { return field >= from && field <= to; };
    if (symbol.SubType() == 602) {
        decimals = 0;
    } else if (field == 180 || field == 181) {
        decimals = 2;
    } else if (field == 13 || in(22, 26) || in(32, 36) || field == 51 || field == 52 || field == 72 ||
               field == 74 || field == 101 || field == 102 || field == 106 || field == 107 || field == 163 ||
               in(675, 679) || in(685, 689)) {
        // Odd shares show as thousandths of a lot; fmod keeps the test defined for any double.
        decimals = std::fmod(std::trunc(d * 1000), 1000) != 0 ? 3 : 0;
    }
    CString format;
    if (decimals >= 0)
        format.Format("%%.%df", decimals);
    return format;
}
