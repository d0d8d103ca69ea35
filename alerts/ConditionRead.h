// The value an alert condition watches on a record, read by the rule its plan resolved, and the
// text a firing records.
#pragma once

#include "alerts/ConditionPlan.h"
#include "alerts/FieldText.h"
#include "alerts/Reading.h"
#include "alerts/RecordFacts.h"
#include "platform/core/CString.h"
#include "records/Field.h"

#include <cstdint>

namespace detail {

// Whether a number truncates toward zero to the market-price marker, as atol of its text reads.
inline bool TruncatesToMarket(double v) { return v >= kMarketPrice && v < kMarketPrice + 1.0; }

// A number from GetFieldNumber, with the integer reading of its text: for the decimal texts the
// plain fields print, atol's integer is the number truncated toward zero.
inline bool ReadPlain(std::int32_t field, const FieldNumber& number, Reading& out)
{
    if (number.raw == kNoValue || !number.shown)
        return false;
    out.field = field;
    out.value.x = number.value;
    out.value.marketText = TruncatesToMarket(number.value);
    return true;
}

// Reads a condition by any rule other than the plain and the bid or ask readings, which
// ReadCondition makes itself.
bool ReadOther(const ConditionPlan& plan, const AlertInfo& c, RecordFacts& facts, Reading& out);

// The value of condition c, planned as plan, on the record; false when the condition is skipped
// for this record (no value, or "--"). The plain and bid or ask readings, which most conditions
// make, are read here in line.
[[gnu::always_inline]] inline bool ReadCondition(const ConditionPlan& plan, const AlertInfo& c, RecordFacts& facts, Reading& out)
{
    const std::int32_t field = c.Field;
    switch (plan.read) {
    case ValueRead::Skip:
        return false;
    case ValueRead::Plain:
        return ReadPlain(field, facts.Number(field, plan.slot), out);
    case ValueRead::BidAsk: {
        const FieldNumber quote = facts.Number(field, plan.slot);
        if (quote.raw == kMarketPrice) {
            out.value.marketQuote = true;
            return ReadPlain(48, facts.Number(48), out);
        }
        if (quote.raw == kNegativeMarketPrice)
            return false;
        return ReadPlain(field, quote, out);
    }
    default:
        return ReadOther(plan, c, facts, out);
    }
}

// What ReadCondition makes of the record for a band plan, as the evaluation's short path needs it.
enum class BandRead : std::uint8_t {
    Skipped,  // ReadCondition gives no value: the condition is skipped for the record
    Value,    // a value, neither a bid or ask at market nor one whose text reads as the market price
    Other,    // a value of either kind, which the evaluation's general path compares
};

// ReadCondition for a plan with band set (whose field has a slot); x is the value ReadCondition reads, when it gives Value.
[[gnu::always_inline]] inline BandRead ReadBand(const ConditionPlan& plan, const AlertInfo& c, RecordFacts& facts,
                                                double& x)
{
    const RecordFacts::KeptNumber& number = facts.Kept(c.Field, plan.slot);
    if (number.plain) {
        x = number.value;
        return BandRead::Value;
    }
    if (plan.read == ValueRead::BidAsk) {
        if (number.raw == kMarketPrice)
            return BandRead::Other;
        if (number.raw == kNegativeMarketPrice)
            return BandRead::Skipped;
    }
    if (number.raw == kNoValue || !number.shown)
        return BandRead::Skipped;
    if (TruncatesToMarket(number.value))
        return BandRead::Other;
    x = number.value;
    return BandRead::Value;
}

// ReadOther, made once per record for each field with a slot and the rule that reads it, and kept
// by the facts for the other conditions of that field, since these rules cost more than the
// comparison; null when the condition is skipped for the record. A field without a slot, or a
// slot kept by another rule, is read into scratch.
const Reading* ReadOtherOnce(const ConditionPlan& plan, const AlertInfo& c, RecordFacts& facts, Reading& scratch);

// ReadCondition, the costly rules read once per record (ReadOtherOnce); null when the condition
// is skipped for the record.
inline const Reading* ReadConditionOnce(const ConditionPlan& plan, const AlertInfo& c, RecordFacts& facts,
                                        Reading& scratch)
{
    switch (plan.read) {
    case ValueRead::Skip:
    case ValueRead::Plain:
    case ValueRead::BidAsk:
        return ReadCondition(plan, c, facts, scratch) ? &scratch : nullptr;
    default:
        return ReadOtherOnce(plan, c, facts, scratch);
    }
}

// The text the value was read from, as the history and the alert center record it: printed only
// for a condition that fired, from the same record and so the same as the reading's.
CString ValueText(RecordFacts& facts, const Reading& reading);

} // namespace detail
