// Field values of an arriving record and their display texts, the symbol attributes a record's
// symbol has in the host's static data, and the scaled and abbreviated volume texts.
#pragma once

#include "alerts/SymbolFacts.h"
#include "host/lmStock.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"
#include "records/AlertData.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string_view>

// The raw value of a field and, in text, what the user sees; a field this library does not show
// gives the no-value marker and an empty text, an absent value the marker (or the 0 or negative
// value read, for fields 3 and 47) and "--".
std::int32_t GetFieldText(const AlertDataNotify::AlertData* p, std::int32_t field, CString& text);

// Code, point and exchange suffix ("2330.TW"); empty for a blank code or an exchange without one.
CString GetItemSymbolID(const AlertDataNotify::AlertData* p);
// The symbol's static attributes; 0 for a symbol the host does not know, the marker without a record.
std::int32_t GetItemSymbolType(const AlertDataNotify::AlertData* p);
std::int32_t GetItemSubType(const AlertDataNotify::AlertData* p);
std::int32_t GetItemDecimalPt(const AlertDataNotify::AlertData* p);
std::int32_t GetItemExchID(const AlertDataNotify::AlertData* p);
// Units per lot, never below 1 (1 when the record says its volumes are already in units); the
// marker without a record.
std::int32_t GetItemTradeUnit(const AlertDataNotify::AlertData* p);

// The display text of a volume-like value scaled by the trade unit; TRUE when the text came from
// FormatAbbrev and may carry a "K" or "M" that a reader must multiply back.
BOOL FormatFieldValue(const AlertDataNotify::AlertData* p, CString& text, double value, std::int32_t field);
void FormatAbbrev(double v, CString& text);
// A printf format for a volume with odd shares ("%.3f", "%.0f"), or empty when the volume prints whole.
CString GetVolumeFormat(const AlertDataNotify::AlertData* p, std::int32_t field, double d);

namespace detail {

// A record's symbol ID on the stack: a code of at most 17 bytes, the point, a two-letter suffix
// and the terminator.
struct SymbolIdText {
    std::array<char, 24> bytes {};
    int length {};
    std::string_view view() const { return { bytes.data(), static_cast<std::size_t>(length) }; }
};
// The text GetItemSymbolID gives, built without touching the heap.
SymbolIdText FormSymbolId(const AlertDataNotify::AlertData& record);

// The raw value GetFieldText gives for field 5, read without forming its text (and without a
// symbol look-up unless the record's board calls for the exchange).
std::int32_t BoardFieldValue(const AlertDataNotify::AlertData& record, const SymbolIdText& id);

// The suffix of an exchange code, or null for a code that has none.
const char* ExchangeSuffix(std::int32_t exchange);

// What GetFieldText gives, as numbers: the raw value, whether the text holds a value (neither
// empty nor "--"), and the double that atof of the text gives. The evaluation compares these
// without printing the text and reading it back.
struct FieldNumber {
    std::int32_t raw {};
    bool shown {};
    double value {};
};
FieldNumber GetFieldNumber(const AlertDataNotify::AlertData* p, std::int32_t field);

// The host key, with whether the directory knew the symbol (its price texts are "--" otherwise).
class SymbolKey : public CStaticKey {
public:
    explicit SymbolKey(const char* symbolID) : CStaticKey(symbolID) {}
    bool Known() const { return Symbol() != nullptr; }
};

// The facts of a symbol as its key answers them.
SymbolFacts ReadSymbolFacts(const SymbolKey& key);

// A record's symbol in the host's static data, looked up when a rule first needs an attribute
// (a tick volume usually needs none) and then kept for every field read of the same record: the
// attributes depend on the record alone, so the answers are those of a key built per read. The
// facts may also be handed in, read earlier from a key of the same symbol ID.
class RecordSymbol {
public:
    explicit RecordSymbol(const AlertDataNotify::AlertData& record) : m_record(record) {}
    // With the record's ID already formed (FormSymbolId of record), which must outlive this.
    RecordSymbol(const AlertDataNotify::AlertData& record, const SymbolIdText& id) : m_record(record), m_id(&id) {}

    // Built when a price text is printed; the facts below need it only when not handed in.
    const SymbolKey& Key();
    const SymbolFacts& Facts()
    {
        if (!m_haveFacts) {
            m_facts = ReadSymbolFacts(Key());
            m_haveFacts = true;
        }
        return m_facts;
    }
    bool HasFacts() const { return m_haveFacts; }
    void SetFacts(const SymbolFacts& facts)
    {
        m_facts = facts;
        m_haveFacts = true;
    }
    std::int32_t Type() { return Facts().type; }
    std::int32_t SubType() { return Facts().subType; }
    std::int32_t ExchID() { return Facts().exchID; }
    std::int32_t DecimalPt() { return Facts().decimals; }
    bool Known() { return Facts().known; }
    std::int32_t TradeUnit();
    const AlertDataNotify::AlertData& Record() const { return m_record; }

private:
    const AlertDataNotify::AlertData& m_record;
    const SymbolIdText* m_id {};
    std::optional<SymbolKey> m_key;
    SymbolFacts m_facts;
    bool m_haveFacts {};
};

// GetFieldText, GetFieldNumber and FormatFieldValue for the record that symbol was made for, so
// that the symbol's look-ups are shared by every field read of that record.
std::int32_t GetFieldText(RecordSymbol& symbol, std::int32_t field, CString& text);
FieldNumber GetFieldNumber(RecordSymbol& symbol, std::int32_t field);
BOOL FormatFieldValue(RecordSymbol& symbol, CString& text, double value, std::int32_t field);

// What FormatFieldValue does with a value, told without printing it: a whole number (the text
// reads back as `whole`, and is not abbreviated), "--" (absent), or a text that must be printed
// to be read (decimals or an abbreviation).
enum class ScaledKind { Whole, Absent, Printed };
ScaledKind ClassifyFieldValue(RecordSymbol& symbol, double value, double& whole);

// PriceTextValue for more decimals than there are powers of ten that a double holds exactly.
double PriceTextValueBeyondExactPowers(std::int32_t raw, std::int32_t decimals);

// atof of a price text that prints raw at the given decimals ("600.5" for 6005 at 1): the
// market-price marker reads as itself, the no-value marker as 0 (its text is "--").
inline double PriceTextValue(std::int32_t raw, std::int32_t decimals)
{
    // Powers of ten that a double holds exactly, so that a division by one rounds only once.
    static constexpr double kExactPowersOfTen[] = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22,
    };
    if (raw == 999999999)
        return 999999999.0;
    if (raw == INT32_MIN)
        return 0.0;
    if (decimals <= 0)
        return raw;
    // Both operands are exact, and a division rounds once to the nearest double, as strtod rounds
    // the exact decimal of the text.
    if (decimals < static_cast<std::int32_t>(std::size(kExactPowersOfTen)))
        return raw / kExactPowersOfTen[decimals];
    return PriceTextValueBeyondExactPowers(raw, decimals);
}

} // namespace detail
