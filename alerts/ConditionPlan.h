// How an alert condition is evaluated, resolved once from its definition and kept with it: which
// rule reads its value, the slot its field is kept in, and its parsed thresholds.
#pragma once

#include "alerts/AlertInfo.h"
#include "alerts/Evaluation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace detail {

// Which rule gives a condition its value, by its Field and TickID.
enum class ValueRead : std::uint8_t {
    Skip,        // a TickID or field that is never evaluated
    Plain,       // the field's number as its text reads
    BidAsk,      // a bid or ask, the last price standing in for one at market
    InnerOuter,  // TickID -10 inner or outer volume, scaled
    Volume,      // tick or total volume: lots and odd shares for type 12, else scaled
    Scaled,      // the field's raw value scaled by the trade unit
};

// The bytes of a condition that decide how it is read and compared: Field, TickID, Type and the
// two threshold texts, which lie at the front of the record.
inline constexpr std::size_t kDefinitionBytes = offsetof(AlertInfo, Note);
static_assert(offsetof(AlertInfo, Field) == 0 && kDefinitionBytes == 38);

// A condition resolved for evaluation. Anyone holding the record may rewrite it, so the plan
// keeps the definition bytes it was made from and is made again when they differ. A plan is a
// function of those bytes alone, so a plan made from a definition of zero bytes (ZeroPlan) stands
// for any condition until its bytes are compared.
struct ConditionPlan {
    Thresholds thresholds;
    std::array<unsigned char, kDefinitionBytes> definition {};
    std::int8_t slot { -1 };  // the record facts' slot of the field, -1 for a field kept in none
    // In one byte with the flags, so that a plan takes 56 bytes: there is one for every condition.
    ValueRead read : 3 { ValueRead::Skip };
    bool kindOneField : 1 {};    // evaluated on a record of kind 1 too
    bool lastPriceCross : 1 {};  // a cross on the last price, compared by IsFirstDataMatch
    // A plain or bid or ask reading of a field with a slot, compared as a band (between, greater
    // or less): what most conditions are, evaluated on the evaluation's short path.
    bool band : 1 {};
    // A tick volume above Value1, a comparison without edge state.
    bool above : 1 {};
};
static_assert(sizeof(ConditionPlan) == 56);

void MakePlan(ConditionPlan& plan, const AlertInfo& c);
// The plan of a definition whose bytes are all zero.
const ConditionPlan& ZeroPlan();

// Compares the definition bytes as three overlapping sixteen-byte blocks on each side, because a
// call to memcmp for every condition of every record costs more.
inline bool SameDefinition(const ConditionPlan& plan, const AlertInfo& c)
{
    using Block = std::uint64_t __attribute__((vector_size(16)));
    const unsigned char* const a = plan.definition.data();
    const auto* const b = reinterpret_cast<const unsigned char*>(&c);
    const auto differs = [a, b](std::size_t at) {
        Block x, y;
        std::memcpy(&x, a + at, sizeof x);
        std::memcpy(&y, b + at, sizeof y);
        return x ^ y;
    };
    static_assert(kDefinitionBytes == 22 + 16);
    const Block d = differs(0) | differs(16) | differs(22);
    return (d[0] | d[1]) == 0;
}

} // namespace detail
