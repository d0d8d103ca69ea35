// The record-wide facts of the evaluation that are read at their first use, and the generation
// of the symbol facts that items keep.
#include "alerts/RecordFacts.h"

#include "alerts/Evaluation.h"
#include "records/Field.h"
#include "records/FieldAccess.h"
#include "records/SymbolType.h"

#include <atomic>

namespace detail {

namespace {
constinit std::atomic<std::uint32_t> g_symbolFactsGeneration { 1 };

bool IsFutureOrOption(std::int32_t type) { return type == kFuture || type == kOption; }
}

std::uint32_t SymbolFactsGeneration() { return g_symbolFactsGeneration.load(std::memory_order_relaxed); }

void ForgetSymbolFacts()
{
    // 0 marks an item that keeps no facts, so the count steps over it when it wraps.
    if (g_symbolFactsGeneration.fetch_add(1, std::memory_order_relaxed) + 1 == 0)
        g_symbolFactsGeneration.fetch_add(1, std::memory_order_relaxed);
}

bool RecordFacts::CheckDate() const { return HasDateSeconds(QuoteHeadInt(m_p, FIELD_DATE)); }

FieldNumber RecordFacts::Read(std::int32_t field, int slot)
{
    if (slot < 0)
        return GetFieldNumber(m_symbol, field);
    const FieldNumber number = kReaders[static_cast<std::size_t>(slot)](*this, field);
    m_numbers[static_cast<std::size_t>(slot)] = { number.raw, number.shown, number.value };
    m_kept |= 1U << slot;
    return number;
}

void RecordFacts::FindTick()
{
    m_tick = FindTickRecord(m_p);
    // A record without a tick record reads every head field as absent, as its getter would.
    static constexpr TickHeadOffsets kAbsentHead = [] {
        TickHeadOffsets none {};
        none.fill(-1);
        return none;
    }();
    m_tickHead = m_tick.getter != nullptr ? kTickHeadOffsets[static_cast<std::size_t>(m_p->nTickType)] : kAbsentHead;
    m_haveTick = true;
}

void RecordFacts::ReadHead()
{
    m_tickLast = TickInt(FIELD_TRADE);
    m_tickVolume = TickInt(FIELD_TICK_VOL);
    m_haveHead = true;
}

std::int32_t RecordFacts::HeadLast()
{
    if (!m_haveHead)
        ReadHead();
    return m_tickLast;
}

std::int32_t RecordFacts::HeadVolume()
{
    if (!m_haveHead)
        ReadHead();
    return m_tickVolume;
}

bool RecordFacts::CheckUsable()
{
    const std::int32_t last = HeadLast();
    const std::int32_t volume = HeadVolume();
    if (IsFutureOrOption(SymbolType()) && (last == 0 || volume == 0))
        return false;
    if (m_p->nKind == kTradeKind) {
        const bool lastValid = last != 0 && last != kNoValue;
        const bool volumeValid = volume != 0 && volume != kNoValue;
        if (!lastValid && !volumeValid)
            return false;
    }
    return true;
}

namespace {

constexpr FieldNumber kAbsent { kNoValue, false, 0.0 };

// The tick record's value; the quote record's value when the tick's is absent, or (with orZero)
// also when it is 0.
std::int32_t TickElseQuote(const AlertDataNotify::AlertData* p, std::int32_t tick, std::int32_t field, bool orZero)
{
    return tick == kNoValue || (orZero && tick == 0) ? GetQuoteInt(p, field) : tick;
}

} // namespace

FieldNumber RecordFacts::Generic(RecordFacts& facts, std::int32_t field)
{
    return GetFieldNumber(facts.m_symbol, field);
}

// Seconds after midnight from the tick, else the quote, else the record's HHMMSS; the text
// begins with the hours.
FieldNumber RecordFacts::Clock(RecordFacts& facts, std::int32_t)
{
    const AlertDataNotify::AlertData* const p = facts.m_p;
    std::int32_t s = facts.TickInt(FIELD_TIME);
    if (s <= 0)
        s = GetQuoteInt(p, FIELD_TIME);
    const std::int32_t t = p->nTime;
    if (s <= 0 && t > 0)
        s = (t / 10000) * 3600 + ((t % 10000) / 100) * 60 + t % 100;
    if (s <= 0)
        return { s, false, 0.0 };
    return { s, true, static_cast<double>(s / 3600) };
}

// A symbol quoted by bid only has its bid for a last price; futures and options without a
// traded price have none.
FieldNumber RecordFacts::LastPrice(RecordFacts& facts, std::int32_t)
{
    const std::int32_t type = facts.SymbolType();
    const std::int32_t tick = facts.HeadLast();
    if (IsFutureOrOption(type) && tick == 0)
        return kAbsent;
    if (type == kBidQuoted)
        return facts.PriceNumber(TickElseQuote(facts.m_p, facts.TickInt(FIELD_BID), FIELD_BID, false));
    return facts.PriceNumber(TickElseQuote(facts.m_p, tick, FIELD_TRADE, false));
}

FieldNumber RecordFacts::BidAsk(RecordFacts& facts, std::int32_t field)
{
    const std::int32_t raw = TickElseQuote(facts.m_p, facts.TickInt(field), field, true);
    if (raw == kMarketPrice)
        return { raw, true, 999999999.0 };
    return facts.PriceNumber(raw);
}

FieldNumber RecordFacts::TickVolume(RecordFacts& facts, std::int32_t)
{
    const std::int32_t tick = facts.HeadVolume();
    if (tick == 0 && IsFutureOrOption(facts.SymbolType()))
        return kAbsent;
    const std::int32_t raw = TickElseQuote(facts.m_p, tick, FIELD_TICK_VOL, false);
    return raw == kNoValue ? kAbsent : FieldNumber { raw, true, static_cast<double>(raw) };
}

FieldNumber RecordFacts::TotalVolume(RecordFacts& facts, std::int32_t)
{
    const std::int32_t raw = TickElseQuote(facts.m_p, facts.TickInt(FIELD_TOTAL_VOL), FIELD_TOTAL_VOL, false);
    return raw == kNoValue ? kAbsent : FieldNumber { raw, true, static_cast<double>(raw) };
}

FieldNumber RecordFacts::QuoteInteger(RecordFacts& facts, std::int32_t field)
{
    const std::int32_t raw = GetQuoteInt(facts.m_p, field);
    return raw == kNoValue ? kAbsent : FieldNumber { raw, true, static_cast<double>(raw) };
}

// The reader of each slot; the slots are in the order of kKeptFields.
const std::array<RecordFacts::Reader, RecordFacts::kSlots> RecordFacts::kReaders = {
    Generic,      Generic,     Generic,    QuoteInteger, QuoteInteger, QuoteInteger, Clock,
    LastPrice,    BidAsk,      BidAsk,     TickVolume,   TotalVolume,  Generic,      Generic,
    Generic,      Generic,     Generic,    Generic,      Generic,      Generic,
};
static_assert(RecordFacts::SlotOf(13) == 3 && RecordFacts::SlotOf(FIELD_TIME) == 6
              && RecordFacts::SlotOf(FIELD_TOTAL_VOL) == 11 && RecordFacts::SlotOf(FIELD_BASIS) == 12
              && RecordFacts::SlotOf(83) == 19);

} // namespace detail
