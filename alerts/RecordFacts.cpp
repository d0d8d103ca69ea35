// The record-wide facts of the evaluation that are read at their first use, and the generation
// of the symbol facts that items keep.
#include "alerts/RecordFacts.h"

#include "alerts/Evaluation.h"
#include "records/Field.h"
#include "records/FieldAccess.h"

#include <atomic>

namespace detail {

namespace {
constinit std::atomic<std::uint32_t> g_symbolFactsGeneration { 1 };
}

std::uint32_t SymbolFactsGeneration() { return g_symbolFactsGeneration.load(std::memory_order_relaxed); }

void ForgetSymbolFacts()
{
    // 0 marks an item that keeps no facts, so the count steps over it when it wraps.
    if (g_symbolFactsGeneration.fetch_add(1, std::memory_order_relaxed) + 1 == 0)
        g_symbolFactsGeneration.fetch_add(1, std::memory_order_relaxed);
}

bool RecordFacts::CheckDate() const { return HasDateSeconds(GetQuoteInt(m_p, 3)); }

FieldNumber RecordFacts::Read(std::int32_t field, int slot)
{
    const FieldNumber number = GetFieldNumber(m_symbol, field);
    if (slot >= 0) {
        m_numbers[static_cast<std::size_t>(slot)] = { number.raw, number.shown, number.value };
        m_kept |= 1U << slot;
    }
    return number;
}

bool RecordFacts::CheckUsable()
{
    const std::int32_t last = GetTickInt(m_p, 48);
    const std::int32_t volume = GetTickInt(m_p, 51);
    const std::int32_t type = SymbolType();
    if ((type == 2 || type == 3) && (last == 0 || volume == 0))
        return false;
    if (m_p->nKind == 2) {
        const bool lastValid = last != 0 && last != kNoValue;
        const bool volumeValid = volume != 0 && volume != kNoValue;
        if (!lastValid && !volumeValid)
            return false;
    }
    return true;
}

} // namespace detail
