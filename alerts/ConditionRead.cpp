// How each alert condition reads its value: the plan made once from its definition, and the
// readings and value texts of the plain, scaled, market and lot-and-share rules.
#include "alerts/ConditionRead.h"

#include <cstdint>
#include <cstring>

namespace detail {
namespace {

// The symbol types whose records carry inner and outer volumes.
bool CarriesInnerOuter(std::int32_t type)
{
    switch (type) {
    case 1: case 2: case 3: case 4: case 6: case 9: case 11: case 12: case 13: case 16:
        return true;
    default:
        return false;
    }
}

ValueRead ReadOf(std::int32_t tickID, std::int32_t field)
{
    switch (tickID) {
    case -10:
        if (field == 80)
            return ValueRead::Plain;
        return field == 14 || field == 15 ? ValueRead::InnerOuter : ValueRead::Skip;
    case 1:
    case 5:
    case 8:
        break;
    default:
        return ValueRead::Skip;
    }
    switch (field) {
    case 48: case 66: case 78: case 79: case 80:
        return ValueRead::Plain;
    case 49: case 50:
        return ValueRead::BidAsk;
    case 51: case 52:
        return ValueRead::Volume;
    default:
        return ValueRead::Scaled;
    }
}

// A value whose text FormatFieldValue prints from the raw value r. A whole number is read without
// printing it; the text of any other value is printed and read back.
bool ReadScaled(RecordFacts& facts, std::int32_t field, std::int32_t r, Reading& out)
{
    out.field = field;
    out.raw = r;
    if (r == kNoValue)
        return false;
    double whole = 0;
    switch (ClassifyFieldValue(facts.Symbol(), r, whole)) {
    case ScaledKind::Absent:
        return false;
    case ScaledKind::Whole:
        out.value.x = whole;
        out.value.marketText = whole == kMarketPrice;
        return true;
    case ScaledKind::Printed:
        break;
    }
    CString text;
    out.value.abbreviated = FormatFieldValue(facts.Symbol(), text, r, field) != FALSE;
    if (IsAbsentText(text))
        return false;
    if (out.value.abbreviated) {
        double x = TextDouble(text);
        if (text.Find('K') >= 0)
            x *= 1000;
        else if (text.Find('M') >= 0)
            x *= 1000000;
        out.value.x = x;
    } else {
        out.value.x = TextDouble(text);
        out.value.marketText = TextInteger(text) == kMarketPrice;
    }
    return true;
}

// The odd-share field that goes with a type-12 whole-lot volume.
std::int32_t FractionField(std::int32_t wholeField) { return wholeField == 51 ? 229 : 1001; }

// Type-12 volumes: whole lots w and odd shares f make d = (w * u + f) / u lots. The text is d
// printed with the tick volume's format (the total volume too); the raw value is w for the tick
// volume and the share count for the total, and only matters for the marker test. False when
// the value is absent.
bool LotAndShareText(RecordSymbol& symbol, std::int32_t wholeField, CString& text)
{
    const std::int32_t unit = GetFieldNumber(symbol, 128).raw;
    if (unit == kNoValue)
        return false;
    const std::int32_t whole = GetFieldText(symbol, wholeField, text);
    const std::int32_t fraction = GetFieldNumber(symbol, FractionField(wholeField)).raw;
    if (whole == kNoValue || fraction == kNoValue)
        return false;
    const double shares = static_cast<double>(whole) * unit + fraction;
    const double d = shares / unit;
    const CString format = GetVolumeFormat(&symbol.Record(), 51, d);
    if (!format.IsEmpty())
        text.Format(format, d);
    return !((wholeField == 52 && shares == kNoValue) || IsAbsentText(text));
}

bool ReadLotAndShare(RecordFacts& facts, std::int32_t wholeField, Reading& out)
{
    CString text;
    if (!LotAndShareText(facts.Symbol(), wholeField, text))
        return false;
    out.source = Source::LotAndShare;
    out.field = wholeField;
    out.value.x = TextDouble(text);
    out.value.marketText = TextInteger(text) == kMarketPrice;
    return true;
}

} // namespace

void MakePlan(ConditionPlan& plan, const AlertInfo& c)
{
    plan.thresholds = ParseThresholds(c);
    std::memcpy(plan.definition.data(), &c, kDefinitionBytes);
    const std::int32_t field = c.Field;
    plan.slot = static_cast<std::int8_t>(RecordFacts::SlotOf(field));
    plan.read = ReadOf(c.TickID, field);
    plan.kindOneField = field == 14 || field == 15 || field == 72 || field == 74 || field == 80;
    plan.lastPriceCross = field == 48 && c.Type == 2;
    plan.filled = true;
}

bool ReadOther(const ConditionPlan& plan, const AlertInfo& c, RecordFacts& facts, Reading& out)
{
    const std::int32_t field = c.Field;
    switch (plan.read) {
    case ValueRead::InnerOuter: {
        const std::int32_t r = CarriesInnerOuter(facts.SymbolType()) ? facts.Number(field, plan.slot).raw : kNoValue;
        out.source = Source::InnerOuter;
        return ReadScaled(facts, field, r, out);
    }
    case ValueRead::Volume:
        if (facts.SymbolType() == 12)
            return ReadLotAndShare(facts, field, out);
        break;
    case ValueRead::Scaled:
        break;
    case ValueRead::Skip:
    case ValueRead::Plain:
    case ValueRead::BidAsk:
        // ReadCondition reads these kinds itself and never calls ReadOther for them; should one
        // arrive here all the same, it is handed back.
        return ReadCondition(plan, c, facts, out);
    }
    out.source = Source::Scaled;
    return ReadScaled(facts, field, facts.Number(field, plan.slot).raw, out);
}

CString ValueText(RecordFacts& facts, const Reading& reading)
{
    if (reading.value.marketQuote)
        return CString("999999999");
    CString text;
    switch (reading.source) {
    case Source::Plain:
        GetFieldText(facts.Symbol(), reading.field, text);
        break;
    case Source::Scaled:
    case Source::InnerOuter:
        FormatFieldValue(facts.Symbol(), text, reading.raw, reading.field);
        break;
    case Source::LotAndShare:
        LotAndShareText(facts.Symbol(), reading.field, text);
        break;
    }
    return text;
}

} // namespace detail
