// The record-wide facts of the evaluation that are read at their first use, and the generation
// of the symbol facts that items keep.
#include "alerts/RecordFacts.h"

#include "alerts/Evaluation.h"
#include "records/Field.h"
#include "records/FieldAccess.h"
#include "records/SymbolType.h"

#include <atomic>

namespace detail {

constinit std::atomic<std::uint32_t> g_symbolFactsGeneration { 1 };

namespace {
bool IsFutureOrOption(std::int32_t type) { return type == kFuture || type == kOption; }

// A quote field without a name that the dispatch reads as a plain integer of the quote record.
constexpr std::int32_t kQuoteIntegerField = 13;
}

void ForgetSymbolFacts()
{
    // 0 marks an item that keeps no facts, so the count steps over it when it wraps.
    if (g_symbolFactsGeneration.fetch_add(1, std::memory_order_relaxed) + 1 == 0)
        g_symbolFactsGeneration.fetch_add(1, std::memory_order_relaxed);
}

bool RecordFacts::CheckDate() const { return HasDateSeconds(QuoteHeadInt(m_p, FIELD_DATE)); }

// Each case ends in a call of its reader, so that the choice costs no frame of its own.
void RecordFacts::Keep(std::int32_t field, int slot)
{
    KeptNumber& out = m_numbers[static_cast<std::size_t>(slot)];
    switch (field) {
    case FIELD_TIME: return KeepClock();
    case FIELD_TRADE: case FIELD_BID: case FIELD_ASK: return KeepPrices();
    default: break;
    }
    m_kept |= 1U << slot;
    out.plain = false;
    switch (field) {
    case FIELD_TICK_VOL: return TickVolume(out);
    case FIELD_TOTAL_VOL: return TotalVolume(out);
    case kQuoteIntegerField: case FIELD_INNER_VOL: case FIELD_OUTER_VOL: return QuoteInteger(field, out);
    default: return KeepOther(field, out);
    }
}

void RecordFacts::KeepOther(std::int32_t field, KeptNumber& out)
{
    const FieldNumber number = GetFieldNumber(m_symbol, field);
    out.raw = number.raw;
    out.shown = number.shown;
    out.value = number.value;
}

void RecordFacts::FindTick()
{
    const TickRecord tick = FindTickRecord(m_p);
    // A record without a tick record reads every head field as absent, as its getter would.
    if (tick.getter != nullptr)
        ReadTickHead(tick.body, m_p->nTickType, m_head);
    else
        m_head.fill(kNoValue);
    m_haveTick = true;
}

bool RecordFacts::CheckUsable()
{
    const std::int32_t last = TickInt(FIELD_TRADE);
    const std::int32_t volume = TickInt(FIELD_TICK_VOL);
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

// The tick record's value; the quote record's value when the tick's is absent, or (with orZero)
// also when it is 0.
std::int32_t TickElseQuote(const AlertDataNotify::AlertData* p, std::int32_t tick, std::int32_t field, bool orZero)
{
    return tick == kNoValue || (orZero && tick == 0) ? GetQuoteInt(p, field) : tick;
}

void SetAbsent(RecordFacts::KeptNumber& out)
{
    out.raw = kNoValue;
    out.shown = false;
    out.plain = false;
    out.value = 0.0;
}

// An integer shown as itself, or absent.
void SetInteger(std::int32_t raw, RecordFacts::KeptNumber& out)
{
    if (raw == kNoValue) {
        SetAbsent(out);
        return;
    }
    out.raw = raw;
    out.shown = true;
    out.value = static_cast<double>(raw);
}

} // namespace

// Seconds after midnight from the tick, else the quote, else the record's HHMMSS; the text
// begins with the hours.
[[gnu::always_inline]] inline void RecordFacts::Clock(KeptNumber& out)
{
    std::int32_t s = TickInt(FIELD_TIME);
    if (s <= 0)
        s = GetQuoteInt(m_p, FIELD_TIME);
    const std::int32_t t = m_p->nTime;
    if (s <= 0 && t > 0)
        s = (t / 10000) * 3600 + ((t % 10000) / 100) * 60 + t % 100;
    out.raw = s;
    out.shown = s > 0;
    out.value = s > 0 ? static_cast<double>(s / 3600) : 0.0;
}

void RecordFacts::KeepClock()
{
    m_kept |= 1U << kTimeSlot;
    m_numbers[kTimeSlot].plain = false;
    Clock(m_numbers[kTimeSlot]);
}

// A symbol quoted by bid only has its bid for a last price; futures and options without a
// traded price have none.
[[gnu::always_inline]] inline void RecordFacts::LastPrice(const SymbolFacts& symbol, const TickHeadValues& head,
                                                       KeptNumber& out)
{
    const std::int32_t type = symbol.type;
    const std::int32_t tick = HeadInt(head, FIELD_TRADE);
    if (IsFutureOrOption(type) && tick == 0)
        SetAbsent(out);
    else if (type == kBidQuoted)
        PriceNumber(TickElseQuote(m_p, HeadInt(head, FIELD_BID), FIELD_BID, false), symbol, out);
    else
        PriceNumber(TickElseQuote(m_p, tick, FIELD_TRADE, false), symbol, out);
}

[[gnu::always_inline]] inline void RecordFacts::BidAsk(std::int32_t field, const SymbolFacts& symbol,
                                                    const TickHeadValues& head, KeptNumber& out)
{
    const std::int32_t raw = TickElseQuote(m_p, HeadInt(head, field), field, true);
    if (raw != kMarketPrice) {
        PriceNumber(raw, symbol, out);
        return;
    }
    out.raw = raw;
    out.shown = true;
    out.plain = false;
    out.value = 999999999.0;
}

// The conditions of an item most often watch more than one of the three prices, and each reads
// the symbol's facts and the tick head: one pass reads them for all three.
void RecordFacts::KeepPrices()
{
    constexpr int kLast = SlotOf(FIELD_TRADE);
    constexpr int kBid = SlotOf(FIELD_BID);
    constexpr int kAsk = SlotOf(FIELD_ASK);
    const TickHeadValues& head = Head();
    const SymbolFacts& symbol = m_symbol.Facts();
    LastPrice(symbol, head, m_numbers[kLast]);
    BidAsk(FIELD_BID, symbol, head, m_numbers[kBid]);
    BidAsk(FIELD_ASK, symbol, head, m_numbers[kAsk]);
    m_kept |= 1U << kLast | 1U << kBid | 1U << kAsk;
}

void RecordFacts::TickVolume(KeptNumber& out)
{
    const std::int32_t tick = TickInt(FIELD_TICK_VOL);
    if (tick == 0 && IsFutureOrOption(SymbolType()))
        SetAbsent(out);
    else
        SetInteger(TickElseQuote(m_p, tick, FIELD_TICK_VOL, false), out);
}

void RecordFacts::TotalVolume(KeptNumber& out)
{
    SetInteger(TickElseQuote(m_p, TickInt(FIELD_TOTAL_VOL), FIELD_TOTAL_VOL, false), out);
}

void RecordFacts::QuoteInteger(std::int32_t field, KeptNumber& out) { SetInteger(GetQuoteInt(m_p, field), out); }

static_assert(RecordFacts::SlotOf(13) == 3 && RecordFacts::SlotOf(FIELD_TIME) == 6
              && RecordFacts::SlotOf(FIELD_TOTAL_VOL) == 11 && RecordFacts::SlotOf(FIELD_BASIS) == 12
              && RecordFacts::SlotOf(83) == 19);

} // namespace detail
