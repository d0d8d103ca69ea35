// What the evaluation reads of an arriving record that depends on the record alone, read once per
// record and shared by every condition of every item the record is dispatched to.
#pragma once

#include "alerts/FieldText.h"
#include "alerts/Reading.h"
#include "records/AlertData.h"
#include "records/Field.h"
#include "records/FieldAccess.h"
#include "records/TickHead.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>

namespace detail {

// A bid or ask of this value stands for no value at all.
inline constexpr std::int32_t kNegativeMarketPrice = -999999999;

class RecordFacts {
public:
    // The record's symbol ID is formed here, once.
    explicit RecordFacts(AlertDataNotify::AlertData* p) : RecordFacts(p, FormSymbolId(*p)) {}
    // With the ID already formed (FormSymbolId of the record). Nothing is read until asked for,
    // so a record that reaches no item costs no more than this.
    RecordFacts(AlertDataNotify::AlertData* p, const SymbolIdText& id) : m_p(p), m_id(id), m_symbol(*p, m_id) {}
    // The symbol refers to the ID held here.
    RecordFacts(const RecordFacts&) = delete;
    RecordFacts& operator=(const RecordFacts&) = delete;

    AlertDataNotify::AlertData* Record() const { return m_p; }
    const SymbolIdText& Id() const { return m_id; }
    // The record's symbol, looked up once for every field that the conditions read.
    RecordSymbol& Symbol() { return m_symbol; }

    std::int32_t SymbolType() { return m_symbol.Type(); }
    // The preconditions that stop the whole item when they fail.
    bool Usable()
    {
        if (!m_haveUsable) {
            m_usable = CheckUsable();
            m_haveUsable = true;
        }
        return m_usable;
    }
    // Whether the record has a date for IsDataMatch: field 3's seconds are neither 0 nor the marker.
    bool HasDate()
    {
        if (!m_haveDate) {
            m_hasDate = CheckDate();
            m_haveDate = true;
        }
        return m_hasDate;
    }
    // Field 47: seconds after midnight, 0 or less when the record has no time. Every record that
    // reaches an item's conditions reads it, so it is kept without the choice of a reader.
    std::int32_t Seconds()
    {
        if ((m_kept >> kTimeSlot & 1U) == 0)
            KeepClock();
        return m_numbers[kTimeSlot].raw;
    }
    // GetFieldNumber of the record, kept for the fields read so far: conditions of one item often
    // read the same field, and the read-ID pass reads the fields of the same record again.
    FieldNumber Number(std::int32_t field) { return Number(field, SlotOf(field)); }
    // The same with the field's slot (SlotOf), which a condition's plan resolves once.
    FieldNumber Number(std::int32_t field, int slot)
    {
        if (slot < 0)
            return GetFieldNumber(m_symbol, field);
        const KeptNumber& kept = Kept(field, slot);
        return { kept.raw, kept.shown, kept.value };
    }
    // A FieldNumber without initialisers: a slot is read only once its bit in m_kept is set, and
    // most records reach no item, so the slots are left unwritten until then.
    struct KeptNumber {
        std::int32_t raw;
        bool shown;
        // Set only where a band compares the value as it is: a price neither absent, nor at market
        // (either marker), nor one whose text reads as the market price. False tells nothing.
        bool plain;
        double value;
    };
    // The number of a field with a slot (slot is SlotOf(field), never -1), read at the first ask.
    const KeptNumber& Kept(std::int32_t field, int slot)
    {
        if ((m_kept >> slot & 1U) == 0)
            Keep(field, slot);
        return m_numbers[static_cast<std::size_t>(slot)];
    }
    // A condition's reading kept for the record, by its field's slot and the rule (a ValueRead)
    // that read it: conditions of one field read it by one rule, so each reading is made once
    // per record however many conditions watch the field. Null when none is kept for the pair.
    struct KeptReading {
        Reading reading;
        std::uint8_t rule;
        bool read;  // false: the condition is skipped for the record (no value, or "--")
    };
    const KeptReading* KeptReadingOf(int slot, std::uint8_t rule) const
    {
        if ((m_readingKept >> slot & 1U) == 0)
            return nullptr;
        const KeptReading* const kept = ReadingAt(slot);
        return kept->rule == rule ? kept : nullptr;
    }
    // The place of a reading to keep, null when the slot keeps one of another rule already.
    KeptReading* KeepReading(int slot, std::uint8_t rule)
    {
        if ((m_readingKept >> slot & 1U) != 0)
            return nullptr;
        m_readingKept |= 1U << slot;
        return ::new (m_readingBytes + static_cast<std::size_t>(slot) * sizeof(KeptReading)) KeptReading { {}, rule, false };
    }
    // The slot a field's number is kept in, -1 for a field read each time it is asked for.
    static constexpr int SlotOf(std::int32_t field)
    {
        return field >= 0 && field < kSlotRange ? kSlotOf[static_cast<std::size_t>(field)] : -1;
    }

private:
    bool CheckUsable();
    bool CheckDate() const;
    // Reads the field of a slot into it.
    void Keep(std::int32_t field, int slot);
    // Reads the time into its slot.
    void KeepClock();
    // Reads the last price, the bid and the ask into their slots together.
    void KeepPrices();
    // A field of a slot read by GetFieldNumber itself.
    void KeepOther(std::int32_t field, KeptNumber& out);
    // GetTickInt of the record for a field of the tick head (47 to 52). The whole head is read at
    // the first ask, at the offsets its tick type keeps it at: the preconditions read two of its
    // fields on every record, and the conditions most often the others.
    std::int32_t TickInt(std::int32_t field) { return HeadInt(Head(), field); }
    const TickHeadValues& Head()
    {
        if (!m_haveTick)
            FindTick();
        return m_head;
    }
    static std::int32_t HeadInt(const TickHeadValues& head, std::int32_t field)
    {
        return head[static_cast<std::size_t>(field - kFirstHeadField)];
    }
    void FindTick();

    // The fields that conditions and the dispatch read, each with a slot of its own; any other
    // field is read each time it is asked for.
    static constexpr std::int32_t kKeptFields[] = { 3,  5,  6,  13, 14, 15, 47, 48, 49, 50,
                                                    51, 52, 66, 72, 74, 78, 79, 80, 82, 83 };
    static constexpr std::size_t kSlots = std::size(kKeptFields);
    static_assert(kSlots <= 32, "a bit of m_kept per slot");
    static constexpr std::int32_t kSlotRange = 84;
    static constexpr int kTimeSlot = 6;  // SlotOf(FIELD_TIME)
    static constexpr std::array<std::int8_t, kSlotRange> kSlotOf = [] {
        std::array<std::int8_t, kSlotRange> slots {};
        slots.fill(-1);
        for (std::size_t i = 0; i < kSlots; ++i)
            slots[static_cast<std::size_t>(kKeptFields[i])] = static_cast<std::int8_t>(i);
        return slots;
    }();

    // GetFieldNumber's rule for the fields read often, taken straight from its sources; the
    // fields read seldom go through GetFieldNumber itself.
    // Each writes the number into out, member by member.
    void Clock(KeptNumber& out);
    // The prices read the symbol's facts and the tick head, which KeepPrices looks up once for the three.
    void LastPrice(const SymbolFacts& symbol, const TickHeadValues& head, KeptNumber& out);
    void BidAsk(std::int32_t field, const SymbolFacts& symbol, const TickHeadValues& head, KeptNumber& out);
    void TickVolume(KeptNumber& out);
    void TotalVolume(KeptNumber& out);
    void QuoteInteger(std::int32_t field, KeptNumber& out);
    // A price shows as "--" for a symbol the host does not know. Its text reads as the market
    // price only when it is that marker: any other int32 at no decimals is another integer, and at
    // one or more it is less than the marker.
    static void PriceNumber(std::int32_t raw, const SymbolFacts& symbol, KeptNumber& out)
    {
        out.raw = raw;
        out.shown = false;
        out.plain = false;
        out.value = 0.0;
        if (raw == kNoValue || !symbol.known)
            return;
        out.shown = true;
        out.plain = raw != kMarketPrice && raw != kNegativeMarketPrice;
        out.value = PriceTextValue(raw, symbol.decimals);
    }


    AlertDataNotify::AlertData* m_p;
    SymbolIdText m_id;
    RecordSymbol m_symbol;
    std::array<KeptNumber, kSlots> m_numbers;
    std::uint32_t m_kept {};  // a bit per slot filled
    // Raw bytes, left unwritten as the numbers are: a reading is made in its slot when its bit
    // in m_readingKept is set.
    const KeptReading* ReadingAt(int slot) const
    {
        return std::launder(reinterpret_cast<const KeptReading*>(m_readingBytes + static_cast<std::size_t>(slot) * sizeof(KeptReading)));
    }
    alignas(KeptReading) unsigned char m_readingBytes[kSlots * sizeof(KeptReading)];
    std::uint32_t m_readingKept {};
    bool m_haveUsable {};
    bool m_usable {};
    bool m_haveDate {};
    bool m_hasDate {};
    bool m_haveTick {};
    TickHeadValues m_head;  // read when m_haveTick is set
};

} // namespace detail
