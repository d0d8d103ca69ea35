// The field table behind GetFieldText and GetFieldNumber: how each field is computed from the
// record and how it is printed.
#include "alerts/FieldText.h"

#include "records/Field.h"
#include "records/FieldAccess.h"
#include "records/SymbolType.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

using AlertDataNotify::AlertData;
using detail::kMarketPrice;
using detail::kNoValue;
using enum detail::SymbolType;

constexpr const char* kDashes = "--";

using SymbolLookup = detail::RecordSymbol;

// How a field's value is shown; the number a reader gets back follows from the same shape.
enum class Shape { Empty, Dashes, Integer, Price, MarketOrPrice, Date, Clock, Basis, ChangePercent, Ratio };

// Compute fills this once, and both Print and GetFieldNumber read it, which keeps the text and the
// number in agreement. The shape, not raw, decides whether a value is shown: an absent date or
// time can carry a raw of 0.
struct FieldResult {
    std::int32_t raw { kNoValue };
    Shape shape { Shape::Dashes };
    double number {}; // Basis: the stored double; ChangePercent: p; Ratio: r
    int sign {};      // ChangePercent: the sign of the change
};

FieldResult Absent(std::int32_t raw = kNoValue) { return { raw, Shape::Dashes, 0.0, 0 }; }

// Turns the marker into the dashes shape, so callers can pass a reading straight through without
// testing it first. A raw of 0 counts as a value here.
FieldResult Shown(std::int32_t raw, Shape shape)
{
    return raw == kNoValue ? Absent() : FieldResult { raw, shape, 0.0, 0 };
}

// The first source's value; the second source's when the first is absent, or (with orZero) also
// when it is 0.
std::int32_t TickElseQuote(const AlertData* p, std::int32_t field, bool orZero)
{
    const std::int32_t tick = GetTickInt(p, field);
    if (tick == kNoValue || (orZero && tick == 0))
        return GetQuoteInt(p, field);
    return tick;
}

// The reverse preference of TickElseQuote: the quote wins, and a quote of 0 also gives way to the
// tick. If both are missing, the tick's marker comes back and Shown turns it into dashes.
std::int32_t QuoteElseTick(const AlertData* p, std::int32_t field)
{
    const std::int32_t quote = GetQuoteInt(p, field);
    return quote == kNoValue || quote == 0 ? GetTickInt(p, field) : quote;
}

// Sums of several int32 members can leave the int32 range; such a total is no value rather than a
// wrapped number that an alert would compare.
std::int32_t Narrow(std::int64_t v)
{
    // INT32_MIN is refused along with the overflows because it is the no-value marker; a real
    // total of that size would otherwise be mistaken for a missing one.
    return v > INT32_MAX || v <= INT32_MIN ? kNoValue : static_cast<std::int32_t>(v);
}

bool IsFutureOrOption(std::int32_t type) { return type == kFuture || type == kOption; }

std::int32_t LastPrice(SymbolLookup& symbol)
{
    const AlertData* p = &symbol.Record();
    const std::int32_t type = symbol.Type();
    // A future or option whose tick price is 0 has no last price, and the quote is not consulted.
    // A missing tick is different: it falls through to the quote below. For other types a tick of
    // 0 is kept as the price.
    if (IsFutureOrOption(type) && GetTickInt(p, FIELD_TRADE) == 0)
        return kNoValue;
    // A symbol quoted by bid only has its bid for a last price.
    return TickElseQuote(p, type == kBidQuoted ? FIELD_BID : FIELD_TRADE, false);
}

std::int32_t PreviousClose(const AlertData* p)
{
    const std::int32_t close = GetQuoteInt(p, FIELD_PREV_CLOSE);
    return close == kNoValue ? GetQuoteInt(p, FIELD_REFERENCE) : close;
}

// Seconds since midnight, from the tick, then the quote, then the record's own nTime. The result
// can still be 0 or negative when no source has a time; Compute shows that as dashes but keeps the
// number as raw.
std::int32_t SecondsOfDay(const AlertData* p)
{
    std::int32_t s = GetTickInt(p, FIELD_TIME);
    if (s <= 0)
        s = GetQuoteInt(p, FIELD_TIME);
    const std::int32_t t = p->nTime;
    // nTime holds the clock digits as hhmmss: 133005 gives 13 * 3600 + 30 * 60 + 5 = 48605.
    if (s <= 0 && t > 0)
        s = (t / 10000) * 3600 + ((t % 10000) / 100) * 60 + t % 100;
    return s;
}

FieldResult Date(const AlertData* p)
{
    const std::int32_t seconds = GetQuoteInt(p, FIELD_DATE);
    // The raw 0 or marker is handed back unchanged, so a caller can still tell the two apart
    // although both print as dashes. HasDateSeconds relies on the same two values meaning no date.
    if (seconds == 0 || seconds == kNoValue)
        return Absent(seconds);
    const std::time_t when = seconds;
    std::tm local {};
    if (localtime_r(&when, &local) == nullptr)
        return { 0, Shape::Date, 0.0, 0 };
    // Packs the local calendar date into one number that also sorts by date: 5 March 2024 becomes
    // 20240305. tm_year counts from 1900 and tm_mon from 0, hence the two corrections.
    const std::int32_t ymd = (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
    return { ymd, Shape::Date, 0.0, 0 };
}

// The symbol's type selects the source: a sum over the book levels, lots plus odd shares, the
// first level times the trade unit, or the total as the record states it.
FieldResult OrderTotal(SymbolLookup& symbol, std::int32_t field)
{
    const AlertData* p = &symbol.Record();
    const bool bids = field == FIELD_TOTAL_BID_QTY;
    const std::int32_t firstLevel = bids ? FIELD_BID_QTY_1 : FIELD_ASK_QTY_1;
    const std::int32_t type = symbol.Type();
    if (type == kListedStock || type == kIndex || type == kOtcStock) {
        std::int64_t sum = 0;
        for (std::int32_t i = 0; i < detail::kBookLevels; ++i) {
            const std::int32_t level = GetQuoteInt(p, firstLevel + i);
            // Absent levels are skipped rather than spoiling the total. With every level absent
            // the sum stays 0 and is shown as 0, not as dashes.
            if (level != kNoValue)
                sum += level;
        }
        return Shown(Narrow(sum), Shape::Integer);
    }
    if (type == kLotAndShare) {
        const std::int32_t lots = bids ? FIELD_BID_LOTS_1 : FIELD_ASK_LOTS_1;
        const std::int32_t odd = bids ? FIELD_BID_SHARES_1 : FIELD_ASK_SHARES_1;
        const std::int64_t unit = symbol.TradeUnit();
        std::int64_t sum = 0;
        for (std::int32_t i = 0; i < detail::kBookLevels; ++i) {
            const std::int32_t a = GetQuoteInt(p, lots + i);
            const std::int32_t b = GetQuoteInt(p, odd + i);
            // A level counts only when both its lots and its odd shares are present. With a unit
            // of 1000, 3 lots and 250 shares add 3250. The unit is 64 bits wide so that the
            // product cannot overflow.
            if (a != kNoValue && b != kNoValue)
                sum += a * unit + b;
        }
        return Shown(Narrow(sum), Shape::Integer);
    }
    if (type == kOverseasStock && symbol.ExchID() == detail::kExchangeUs) {
        const std::int32_t level = GetQuoteInt(p, firstLevel);
        if (level == kNoValue)
            return Absent();
        return Shown(Narrow(static_cast<std::int64_t>(level) * symbol.TradeUnit()), Shape::Integer);
    }
    return Shown(GetQuoteInt(p, field), Shape::Integer);
}

// The change from the previous close in hundredths of a percent. A last price of 6050 against 6000
// gives 50 * 10000 / 6000 = 83.33, rounded to 83 and printed as "+0.83".
FieldResult ChangePercent(SymbolLookup& symbol)
{
    const AlertData* p = &symbol.Record();
    const std::int32_t a = LastPrice(symbol);
    const std::int32_t b = PreviousClose(p);
    if (a == kNoValue || b == kNoValue)
        return Absent();
    // A market index still has a percentage when a price reads 0.
    if ((a == 0 || b == 0) && !(symbol.Type() == kIndex && symbol.SubType() == detail::kIndexMarket))
        return Absent();
    // The market index passes the test above even with a zero close, so the divisor needs its own
    // check. An index with only the last price at 0 goes on and yields -100.00.
    if (b == 0)
        return Absent();
    const std::int64_t c = static_cast<std::int64_t>(a) - b;
    const double percent = std::round(static_cast<double>(c) * 10000.0 / b);
    // Keeps the cast to int32 defined and the result distinct from the marker. A rise from 1 to
    // 300000 gives 2999990000, which does not fit and is reported as absent.
    if (!(percent > INT32_MIN && percent <= INT32_MAX))
        return Absent();
    return { static_cast<std::int32_t>(percent), Shape::ChangePercent, percent, c > 0 ? 1 : (c < 0 ? -1 : 0) };
}

FieldResult Ratio(const AlertData* p)
{
    const std::int32_t inner = GetQuoteInt(p, FIELD_INNER_VOL);
    const std::int32_t outer = GetQuoteInt(p, FIELD_OUTER_VOL);
    if (inner == kNoValue || outer == kNoValue || inner < 1 || outer < 1)
        return Absent();
    // The outer volume's share of both volumes, in hundredths of a percent and cut off, not
    // rounded: 600 outer and 300 inner give 6666, shown as "66.66%". Adding as doubles avoids
    // int32 overflow, and the check above keeps the divisor at 2 or more.
    const double r = std::trunc(static_cast<double>(outer) * 10000.0 / (static_cast<double>(outer) + inner));
    return { static_cast<std::int32_t>(r), Shape::Ratio, r, 0 };
}

// Holds the rule for each field and its shape. Attributes are asked of symbol only in the branches
// that need them, since the first such request may cost a look-up in the host's data.
FieldResult Compute(SymbolLookup& symbol, std::int32_t field)
{
    const AlertData* p = &symbol.Record();
    switch (field) {
    case FIELD_DATE:
        return Date(p);
    case FIELD_BOARD: {
        const std::int32_t board = GetQuoteInt(p, FIELD_BOARD_CODE);
        // The board code is tested first, so the exchange is looked up only for codes 10 and 11.
        // Elsewhere the ordinary board field is shown.
        if ((board == 10 || board == 11) && symbol.ExchID() == detail::kExchangeHongKong)
            return Shown(board, Shape::Integer);
        return Shown(GetQuoteInt(p, FIELD_BOARD), Shape::Integer);
    }
    case FIELD_PREV_CLOSE:
        return Shown(PreviousClose(p), Shape::Price);
    case 10:
    case 11:
    case FIELD_REFERENCE:
    case 83:
        return Shown(GetQuoteInt(p, field), Shape::Price);
    case 13:
    case FIELD_INNER_VOL:
    case FIELD_OUTER_VOL:
        return Shown(GetQuoteInt(p, field), Shape::Integer);
    case 17:
    case 27:
        return Shown(QuoteElseTick(p, field), Shape::Price);
    case FIELD_TIME: {
        const std::int32_t s = SecondsOfDay(p);
        return s <= 0 ? Absent(s) : FieldResult { s, Shape::Clock, 0.0, 0 };
    }
    case FIELD_TRADE:
        return Shown(LastPrice(symbol), Shape::Price);
    case FIELD_BID:
    case FIELD_ASK:
        return Shown(TickElseQuote(p, field, true), Shape::MarketOrPrice);
    case FIELD_TICK_VOL: {
        const std::int32_t tick = GetTickInt(p, FIELD_TICK_VOL);
        // A zero tick volume counts as no trade for futures and options, but as a shown 0 for
        // other types. Testing for 0 first spares the type look-up for other ticks.
        if (tick == 0 && IsFutureOrOption(symbol.Type()))
            return Absent();
        return Shown(tick == kNoValue ? GetQuoteInt(p, FIELD_TICK_VOL) : tick, Shape::Integer);
    }
    case FIELD_TOTAL_VOL:
    case FIELD_TICK_VOL_SHARES:
    case FIELD_TOTAL_VOL_SHARES:
        return Shown(TickElseQuote(p, field, false), Shape::Integer);
    case FIELD_BASIS: {
        // The integer reading serves as the presence test and the raw value; the displayed number
        // comes from the double reading of the same field.
        const std::int32_t raw = GetQuoteInt(p, FIELD_BASIS);
        if (raw == kNoValue)
            return Absent();
        return { raw, Shape::Basis, GetQuoteDouble(p, FIELD_BASIS), 0 };
    }
    case FIELD_TOTAL_BID_QTY:
    case FIELD_TOTAL_ASK_QTY:
        return OrderTotal(symbol, field);
    case FIELD_CHANGE: {
        const std::int32_t a = LastPrice(symbol);
        const std::int32_t b = PreviousClose(p);
        if (a == kNoValue || b == kNoValue)
            return Absent();
        return Shown(Narrow(static_cast<std::int64_t>(a) - b), Shape::Price);
    }
    case FIELD_CHANGE_PCT:
        return ChangePercent(symbol);
    case FIELD_INNER_OUTER_RATIO:
        return Ratio(p);
    case FIELD_TRADE_UNIT:
        return Shown(symbol.TradeUnit(), Shape::Integer);
    default:
        return { kNoValue, Shape::Empty, 0.0, 0 };
    }
}

// Consulted when there is no record, where Compute cannot run. The list has to match Compute's
// cases: a field added there but not here would give an empty text instead of dashes for a null
// record.
bool IsListedField(std::int32_t field)
{
    static constexpr std::int32_t kListed[] = { 3,  5,  6,  10, 11, 13, 14, 15, 17, 27, 47,  48,  49,  50,  51,
                                                52, 66, 72, 74, 78, 79, 80, 82, 83, 128, 229, 1001 };
    for (const std::int32_t listed : kListed) {
        if (listed == field)
            return true;
    }
    return false;
}

// Appends the decimal digits of v. Every caller's buffer has room for any int64, so no length is
// checked.
char* PutInteger(char* at, std::int64_t v)
{
    // An int64 takes at most 20 characters, so the 24 allowed here suffice and the conversion
    // cannot fail. No terminator is written; Print takes the length from the returned pointer.
    return std::to_chars(at, at + 24, v).ptr;
}

// Prints a whole number n of hundredths as "%.2f" prints n / 100. The double nearest to n / 100
// always prints as n's own digits, so the digits are written directly, without a double.
char* PutHundredths(char* at, std::int64_t hundredths)
{
    // The value must not be negative, or the remainder would give wrong digit characters; callers
    // pass a magnitude or a ratio. 1205 is written as "12", the point, then "05".
    at = PutInteger(at, hundredths / 100);
    const auto cents = static_cast<int>(hundredths % 100);
    *at++ = '.';
    *at++ = static_cast<char>('0' + cents / 10);
    *at++ = static_cast<char>('0' + cents % 10);
    return at;
}

void PutTwoDigits(char*& at, int v)
{
    if (v >= 0 && v < 100) {
        *at++ = static_cast<char>('0' + v / 10);
        *at++ = static_cast<char>('0' + v % 10);
    } else {
        // Reached by hours of 100 or more, which are printed in full. Minutes and seconds come
        // from a remainder of 60 and stay within two digits.
        at = PutInteger(at, v);
    }
}

void Print(const FieldResult& r, SymbolLookup& symbol, CString& text)
{
    std::array<char, 64> buffer {};
    char* const start = buffer.data();
    char* at = start;
    switch (r.shape) {
    case Shape::Empty:
        // Relies on the caller having emptied text already, as both GetFieldText functions do.
        return;
    case Shape::Dashes:
        text = kDashes;
        return;
    case Shape::Price:
        symbol.Key().GetPriceString(r.raw, text, 0);
        return;
    case Shape::MarketOrPrice:
        if (r.raw == kMarketPrice)
            text = "999999999";
        else
            symbol.Key().GetPriceString(r.raw, text, 0);
        return;
    case Shape::Integer:
        at = PutInteger(at, r.raw);
        break;
    case Shape::Date:
        text.Format("%04d:%02d:%02d", r.raw / 10000, r.raw / 100 % 100, r.raw % 100);
        return;
    case Shape::Clock:
        PutTwoDigits(at, r.raw / 3600);
        *at++ = ':';
        PutTwoDigits(at, r.raw / 60 % 60);
        *at++ = ':';
        PutTwoDigits(at, r.raw % 60);
        break;
    case Shape::Basis:
        // A positive basis gets an explicit plus, a negative one brings its own minus, and zero
        // has no sign. The test is on the unrounded number, so 0.001 prints as "+0.00".
        text.Format(r.number > 0 ? "+%.2f" : "%.2f", r.number);
        return;
    case Shape::ChangePercent:
        // The sign follows the change, so a change too small to show still reads +0.00 or -0.00.
        if (r.sign != 0)
            *at++ = r.sign > 0 ? '+' : '-';
        // The magnitude is printed because the sign has already been written from the change.
        at = PutHundredths(at, static_cast<std::int64_t>(std::fabs(r.number)));
        break;
    case Shape::Ratio:
        at = PutHundredths(at, static_cast<std::int64_t>(r.number));
        *at++ = '%';
        break;
    }
    text = CString(start, static_cast<int>(at - start));
}

} // namespace

namespace detail {

std::int32_t GetFieldText(RecordSymbol& symbol, std::int32_t field, CString& text)
{
    text.Empty();
    const FieldResult r = Compute(symbol, field);
    Print(r, symbol, text);
    return r.raw;
}

} // namespace detail

std::int32_t GetFieldText(const AlertData* p, std::int32_t field, CString& text)
{
    text.Empty();
    if (p == nullptr) {
        if (IsListedField(field))
            text = kDashes;
        return kNoValue;
    }
    SymbolLookup symbol(*p);
    return detail::GetFieldText(symbol, field, text);
}

namespace detail {

// Used only for more decimals than any real price has. The raw value is written with an exponent
// (6005 at 5 decimals as "6005e-5"), which is the same decimal as the price text, so strtod rounds
// it exactly as it rounds that text.
double PriceTextValueBeyondExactPowers(std::int32_t raw, std::int32_t decimals)
{
    std::array<char, 32> text {};
    std::snprintf(text.data(), text.size(), "%de-%d", raw, decimals);
    return std::strtod(text.data(), nullptr);
}

// Without a record the result is not shown, whatever the field, which covers both the dashes and
// the empty text that GetFieldText gives in that case.
FieldNumber GetFieldNumber(const AlertData* p, std::int32_t field)
{
    if (p == nullptr)
        return { kNoValue, false, 0.0 };
    SymbolLookup symbol(*p);
    return GetFieldNumber(symbol, field);
}

// Must follow Print shape by shape: each value is what reading the printed text as a number would
// give. A change to a format there needs the matching change here.
FieldNumber GetFieldNumber(RecordSymbol& symbol, std::int32_t field)
{
    const FieldResult r = Compute(symbol, field);
    FieldNumber n { r.raw, true, 0.0 };
    switch (r.shape) {
    case Shape::Empty:
    case Shape::Dashes:
        n.shown = false;
        break;
    case Shape::MarketOrPrice:
        if (r.raw == kMarketPrice) {
            n.value = 999999999.0;
            break;
        }
        [[fallthrough]];
    case Shape::Price:
        // For a symbol the directory does not know, the price text is dashes, so no number is
        // reported even though raw holds one.
        if (!symbol.Known())
            n.shown = false;
        else
            n.value = PriceTextValue(r.raw, symbol.DecimalPt());
        break;
    case Shape::Integer:
        n.value = r.raw;
        break;
    case Shape::Date:
        // The text begins with the year, where reading it as a number stops at the colon.
        n.value = r.raw / 10000;
        break;
    case Shape::Clock:
        // Reading "13:30:05" as a number stops at the first colon, so only the hour remains: 48605
        // / 3600 = 13.
        n.value = r.raw / 3600;
        break;
    case Shape::Basis: {
        std::array<char, 400> text {};
        // Goes through text so that the number carries the same two-decimal rounding as the
        // display. The plus sign is left out because it does not alter the value read. The longest
        // double needs about 314 bytes in this format.
        std::snprintf(text.data(), text.size(), "%.2f", r.number);
        n.value = std::strtod(text.data(), nullptr);
        break;
    }
    case Shape::ChangePercent: {
        // r.number is a whole count of hundredths, so this single division rounds to the same
        // double as reading the two-decimal text: 83 gives 0.83.
        const double magnitude = std::fabs(r.number) / 100;
        n.value = r.sign < 0 ? -magnitude : magnitude;
        break;
    }
    case Shape::Ratio:
        n.value = r.number / 100;
        break;
    }
    return n;
}

} // namespace detail
