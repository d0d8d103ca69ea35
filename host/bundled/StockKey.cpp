// The quote key's live side: values and texts of the latest quote and tick the proxy delivered
// for the key's symbol, and the quote notifications that concern it.
#include "host/lmStock.h"

#include "host/bundled/QuoteStore.h"
#include "host/bundled/SymbolDirectory.h"
#include "records/Field.h"
#include "records/FieldAccess.h"
#include "records/SymbolType.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

using AlertDataNotify::AlertData;

// Both the text of a field and its number format depend on this list: a field in it is scaled by
// the symbol's decimals, while a field in neither this list nor another special case is printed as
// a plain integer.
bool IsPrice(int field)
{
    switch (field) {
    case 6: case 10: case 11: case 17: case 27: case 48: case 49: case 50: case 78: case 82: case 83:
        return true;
    default:
        return false;
    }
}

bool IsVolume(int field)
{
    // Counts on the quantities of one side's levels having consecutive field numbers, as LevelSum
    // does.
    const auto inBook = [field](int firstLevel) { return field >= firstLevel && field < firstLevel + detail::kBookLevels; };
    return field == 13 || inBook(FIELD_BID_QTY_1) || inBook(FIELD_ASK_QTY_1) || field == FIELD_TICK_VOL
        || field == FIELD_TOTAL_VOL || field == FIELD_TOTAL_BID_QTY || field == FIELD_TOTAL_ASK_QTY;
}

// A field of the record as the key answers it, before derived fields: one part, else the other.
std::int32_t Plain(const AlertData& record, bool useTick, bool tickFirst, int field)
{
    // A tick the caller must not use counts as having no value, so the other part answers instead
    // and the wrong tick's number cannot slip in.
    const std::int32_t first = tickFirst ? (useTick ? GetTickInt(&record, field) : detail::kNoValue) : GetQuoteInt(&record, field);
    if (first != detail::kNoValue)
        return first;
    return tickFirst ? GetQuoteInt(&record, field) : (useTick ? GetTickInt(&record, field) : detail::kNoValue);
}

// The base of both change fields: the reference stands in when the quote carries no previous
// close.
std::int32_t PreviousClose(const AlertData& record)
{
    const std::int32_t close = GetQuoteInt(&record, FIELD_PREV_CLOSE);
    return close != detail::kNoValue ? close : GetQuoteInt(&record, FIELD_REFERENCE);
}

std::int32_t LevelSum(const AlertData& record, int firstLevel)
{
    // The sum stays at the no-value marker until some level has a quantity, so an absent book
    // differs from a total of 0. Levels of 5, none and 3 give 8.
    std::int32_t sum = detail::kNoValue;
    for (int level = firstLevel; level < firstLevel + detail::kBookLevels; ++level) {
        const std::int32_t quantity = GetQuoteInt(&record, level);
        if (quantity != detail::kNoValue)
            sum = (sum == detail::kNoValue ? 0 : sum) + quantity;
    }
    return sum;
}

std::int32_t Derived(const AlertData& record, bool useTick, bool tickFirst, int field)
{
    switch (field) {
    case FIELD_CHANGE:
    case FIELD_CHANGE_PCT: {
        const std::int32_t last = Plain(record, useTick, tickFirst, FIELD_TRADE);
        const std::int32_t close = PreviousClose(record);
        if (last == detail::kNoValue || close == detail::kNoValue)
            return detail::kNoValue;
        // Subtracting as double keeps two far-apart prices from overflowing 32 bits.
        const double change = static_cast<double>(last) - close;
        if (field == FIELD_CHANGE)
            return static_cast<std::int32_t>(change);
        // Hundredths of a percent: last 10500 against close 10000 gives 500, which Describe shows
        // as 5.00. A close of 0 has no percentage.
        return close == 0 ? detail::kNoValue : static_cast<std::int32_t>(std::round(change * 10000.0 / close));
    }
    case FIELD_INNER_OUTER_RATIO: {
        const std::int32_t inner = GetQuoteInt(&record, FIELD_INNER_VOL);
        const std::int32_t outer = GetQuoteInt(&record, FIELD_OUTER_VOL);
        // Requiring at least 1 on both sides also keeps the divisor below positive.
        if (inner == detail::kNoValue || outer == detail::kNoValue || inner < 1 || outer < 1)
            return detail::kNoValue;
        // The outer volume's share of both, in hundredths of a percent and cut off rather than
        // rounded: outer 2 and inner 1 give 6666, shown as 66.66.
        return static_cast<std::int32_t>(static_cast<double>(outer) * 10000.0 / (static_cast<double>(outer) + inner));
    }
    case FIELD_TOTAL_BID_QTY:
    case FIELD_TOTAL_ASK_QTY: {
        const std::int32_t total = Plain(record, useTick, tickFirst, field);
        // A total delivered with the record wins over the sum of the visible levels.
        return total != detail::kNoValue ? total : LevelSum(record, field == FIELD_TOTAL_BID_QTY ? FIELD_BID_QTY_1 : FIELD_ASK_QTY_1);
    }
    default:
        return Plain(record, useTick, tickFirst, field);
    }
}

// lotSize is the shares per lot when the key's quantities are in lots but their texts show
// shares, as a trader reads them (US listings); 0 otherwise.
void Describe(const CStockAttr& attributes, int field, std::int32_t raw, double basis, int flag, int lotSize,
              CString& text)
{
    const bool plus = flag == CStockKey::kSignPlus;
    // Tested before any formatting or arithmetic, since the marker is itself an integer. For the
    // basis too, raw decides whether there is a value, though the double is what gets printed.
    if (raw == detail::kNoValue) {
        text = "--";
    } else if (IsVolume(field) && lotSize > 0) {
        // Widened before multiplying: 30,000,000 lots of 100 shares are 3,000,000,000, more than
        // 32 bits hold.
        text.Format("%lld", static_cast<long long>(raw) * lotSize);
    } else if (IsPrice(field)) {
        attributes.GetPriceString(raw, text, plus ? CStockAttr::kPriceSignPlus : 0);
    } else if (field == FIELD_BASIS) {
        text.Format(plus && basis > 0 ? "+%.2f" : "%.2f", basis);
    } else if (field == FIELD_CHANGE_PCT || field == FIELD_INNER_OUTER_RATIO) {
        text.Format(plus && raw > 0 ? "+%.2f" : "%.2f", raw / 100.0);
    } else {
        text.Format(plus && raw > 0 ? "+%d" : "%d", raw);
    }
}

} // namespace

// Returns 1 when the symbol was attached and 0 otherwise. A failed call leaves the symbol ID
// empty, which makes OnHVSDataNotify ignore everything for this key.
int CStockKey::Setup(const char* symbolID, int, void*, const char* ownerID, int, bool)
{
    if (symbolID == nullptr || !AttachSymbol(symbolID)) {
        m_sSymbolID.Empty();
        return 0;
    }
    // Takes the attached symbol's own spelling rather than the caller's, because the store lookup
    // and the notification comparison both use this member.
    m_sSymbolID = Symbol()->id.c_str();
    m_sOwnerID = ownerID;
    return 1;
}

int CStockKey::GetReadID(CString& out, int) const
{
    out = Symbol() == nullptr ? "" : Symbol()->readId.c_str();
    return out.IsEmpty() ? 0 : 1;
}

// The shared path of the four getters below. The raw value is returned, and text is filled as well
// when given. A tick1 of 0 or less accepts whichever tick the record holds; a positive one must
// equal its number.
std::int32_t CStockKey::Read(int tick1, bool tickFirst, int field, CString* text, int flag) const
{
    std::int32_t raw = detail::kNoValue;
    double basis = detail::kNoValueDouble;
    if (Symbol() != nullptr && (field == FIELD_TRADE_UNIT || field == CStaticKey::kFieldTradeUnit)) {
        // A static attribute: it answers before any quote has arrived.
        raw = Symbol()->tradeUnit;
    } else if (Symbol() != nullptr) {
        // Raw and basis keep their no-value markers unless this callback fills them, so a symbol
        // without data reads as "--".
        bundled::QuoteStore::Instance().Read(m_sSymbolID.view(), [&](const AlertData& record) {
            const bool useTick = tick1 <= 0 || tick1 == record.nTickNo;
            // A request for a particular tick gets no value when the record holds another one,
            // rather than falling back to the quote.
            if (!useTick && tickFirst)
                return;
            // The basis has a fractional form that the integer cannot carry, so both are read: the
            // double for the text, the integer for the return value.
            if (field == FIELD_BASIS) {
                basis = GetQuoteDouble(&record, FIELD_BASIS);
                raw = GetQuoteInt(&record, FIELD_BASIS);
            } else {
                raw = Derived(record, useTick, tickFirst, field);
            }
        });
    }
    if (text != nullptr) {
        const bool inLots = Symbol() != nullptr && GetSymbolType() == detail::kOverseasStock && GetExchID() == detail::kExchangeUs;
        // The lower bound of 1 matters because Describe takes a lot size of 0 to mean that
        // quantities are shown unscaled.
        Describe(*this, field, raw, basis, flag, inLots ? std::max(Symbol()->tradeUnit, 1) : 0, *text);
    }
    return raw;
}

std::int32_t CStockKey::GetField(int field) const
{
    return Read(0, false, field, nullptr, 0);
}

std::int32_t CStockKey::GetFieldString(int field, CString& text, int flag) const
{
    return Read(0, false, field, &text, flag);
}

std::int32_t CStockKey::GetTickField(int tick1, int, int field) const
{
    return Read(tick1, true, field, nullptr, 0);
}

std::int32_t CStockKey::GetTickFieldString(int tick1, int, int field, CString& text, int flag) const
{
    return Read(tick1, true, field, &text, flag);
}

// Builds a printf format for a value the caller holds as a double. A volume gets three decimals
// when it has a fractional part: 12.5 becomes 12500, leaves 500 and yields "%.3f", while 12 yields
// "%.0f".
CString CStockKey::GetEMGStockFormat(int field, double value) const
{
    int decimals = 0;
    if (IsPrice(field))
        decimals = GetDecimalPt();
    else if (field == FIELD_BASIS || field == FIELD_CHANGE_PCT || field == FIELD_INNER_OUTER_RATIO)
        decimals = 2;
    else if (IsVolume(field) && static_cast<long long>(std::fabs(value) * 1000.0) % 1000 != 0)
        decimals = 3;
    CString format;
    format.Format("%%.%df", decimals);
    return format;
}

// Returns 1 when the notification concerns this key: a reset of everything, or of its symbol. A
// key without a symbol is concerned by none.
int CStockKey::OnHVSDataNotify(WPARAM kind, LPARAM argument)
{
    if (m_sSymbolID.IsEmpty())
        return 0;
    if (kind == kNotifyAllReset)
        return 1;
    if (kind != kNotifySymbolReset || argument == 0)
        return 0;
    // For a symbol reset, the argument carries a pointer to the symbol's text.
    const char* symbol = reinterpret_cast<const char*>(argument);
    CString readId;
    GetReadID(readId, 0);
    // The sender may use either ID, and case counts here. The check for an empty read ID stops it
    // from matching an empty argument.
    return std::strcmp(symbol, m_sSymbolID) == 0 || (!readId.IsEmpty() && std::strcmp(symbol, readId) == 0) ? 1 : 0;
}
