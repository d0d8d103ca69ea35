// How each alert condition reads its value: the plan made once from its definition, and the
// readings and value texts of the plain, scaled, market and lot-and-share rules.
#include "alerts/ConditionRead.h"

#include "alerts/ConditionTypes.h"
#include "records/Field.h"
#include "records/SymbolType.h"

#include <cstdint>
#include <cstring>

namespace detail {
namespace {

// The symbol types whose records carry inner and outer volumes.
bool CarriesInnerOuter(std::int32_t type)
{
    switch (type) {
    case kListedStock: case kFuture: case kOption: case kFutureSpread: case kIndex: case kOtcStock:
    case kForeignFuture: case kLotAndShare: case kOtcWarrant: case kOverseasStock:
        return true;
    default:
        return false;
    }
}

ValueRead ReadOf(std::int32_t tickID, std::int32_t field)
{
    switch (tickID) {
    case kTickInnerOuter:
        if (field == FIELD_INNER_OUTER_RATIO)
            return ValueRead::Plain;
        return field == FIELD_INNER_VOL || field == FIELD_OUTER_VOL ? ValueRead::InnerOuter : ValueRead::Skip;
    case kTickPrices:
    case kTickUnassigned:
    case kTickOrders:
        break;
    default:
        return ValueRead::Skip;
    }
    switch (field) {
    case FIELD_TRADE: case FIELD_BASIS: case FIELD_CHANGE: case FIELD_CHANGE_PCT: case FIELD_INNER_OUTER_RATIO:
        return ValueRead::Plain;
    case FIELD_BID: case FIELD_ASK:
        return ValueRead::BidAsk;
    case FIELD_TICK_VOL: case FIELD_TOTAL_VOL:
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
std::int32_t FractionField(std::int32_t wholeField)
{
    return wholeField == FIELD_TICK_VOL ? FIELD_TICK_VOL_SHARES : FIELD_TOTAL_VOL_SHARES;
}

// Type-12 volumes: whole lots w and odd shares f make d = (w * u + f) / u lots. The text is d
// printed with the tick volume's format (the total volume too); the raw value is w for the tick
// volume and the share count for the total, and only matters for the marker test. False when
// the value is absent.
bool LotAndShareText(RecordSymbol& symbol, std::int32_t wholeField, CString& text)
{
    const std::int32_t unit = GetFieldNumber(symbol, FIELD_TRADE_UNIT).raw;
    if (unit == kNoValue)
        return false;
    const std::int32_t whole = GetFieldText(symbol, wholeField, text);
    const std::int32_t fraction = GetFieldNumber(symbol, FractionField(wholeField)).raw;
    if (whole == kNoValue || fraction == kNoValue)
        return false;
    const double shares = static_cast<double>(whole) * unit + fraction;
    const double d = shares / unit;
    const CString format = GetVolumeFormat(&symbol.Record(), FIELD_TICK_VOL, d);
    if (!format.IsEmpty())
        text.Format(format, d);
    return !((wholeField == FIELD_TOTAL_VOL && shares == kNoValue) || IsAbsentText(text));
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
    plan.kindOneField = field == FIELD_INNER_VOL || field == FIELD_OUTER_VOL || field == FIELD_TOTAL_BID_QTY
                        || field == FIELD_TOTAL_ASK_QTY || field == FIELD_INNER_OUTER_RATIO;
    plan.lastPriceCross = field == FIELD_TRADE && c.Type == kCross;
    plan.band = (plan.read == ValueRead::Plain || plan.read == ValueRead::BidAsk)
                && (c.Type == kBetween || c.Type == kGreater || c.Type == kLess) && field != FIELD_TICK_VOL
                && plan.slot >= 0;
    plan.above = c.Type == kGreater && field == FIELD_TICK_VOL;
}

const ConditionPlan& ZeroPlan()
{
    static const ConditionPlan plan = [] {
        ConditionPlan zero;
        MakePlan(zero, AlertInfo {});
        return zero;
    }();
    return plan;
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
        if (facts.SymbolType() == kLotAndShare)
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

const Reading* ReadOtherOnce(const ConditionPlan& plan, const AlertInfo& c, RecordFacts& facts, Reading& scratch)
{
    const auto rule = static_cast<std::uint8_t>(plan.read);
    if (plan.slot >= 0) {
        if (const RecordFacts::KeptReading* const kept = facts.KeptReadingOf(plan.slot, rule))
            return kept->read ? &kept->reading : nullptr;
        if (RecordFacts::KeptReading* const keep = facts.KeepReading(plan.slot, rule)) {
            keep->read = ReadOther(plan, c, facts, keep->reading);
            return keep->read ? &keep->reading : nullptr;
        }
    }
    return ReadOther(plan, c, facts, scratch) ? &scratch : nullptr;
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
