// Condition evaluation of an alert item against an arriving record: the value each condition
// watches, the edge-triggered comparisons, the log line of a settling cross, and the reporting of
// a condition that fired.
#include "alerts/AlertItem.h"

#include "alerts/AlertLog.h"
#include "alerts/ConditionText.h"
#include "alerts/Evaluation.h"
#include "alerts/FieldText.h"
#include "alerts/RecordFacts.h"
#include "host/KTSymbolAlertData.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"
#include "records/Field.h"
#include "records/FieldAccess.h"
#include "resources/Resource.h"

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

namespace detail {
namespace {

constexpr std::int32_t kNegativeMarketPrice = -999999999;
constexpr std::int32_t kLogLevel = 64;

// A C locale for reading numbers: the texts are always written with a '.', whatever locale the
// host application (or its toolkit) has set for the process.
locale_t NumberLocale()
{
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", nullptr);
    return locale;
}

bool IsAbsentText(const CString& text) { return text.IsEmpty() || text == "--"; }

// The symbol types whose records carry inner and outer volumes.
bool CarriesInnerOuter(std::int32_t type)
{
    switch (type) {
    case 1: case 2: case 3: case 4: case 6: case 9: case 11: case 12: case 13: case 16:
        return true;
    default:
        return false;
    }
}

// The value of one condition on a record: the number compared, and what decides the comparison.
struct ConditionValue {
    double x {};
    bool abbreviated {};  // the text came from FormatAbbrev and carries its K or M
    bool marketQuote {};  // a bid or ask at market: the last price stands in for it
    bool marketText {};   // the value text reads as the integer 999999999
};

// Where a value comes from, so that a firing can print the text the number was read from.
enum class Source {
    Plain,        // GetFieldText of the field
    Scaled,       // GetFieldText of the field, then FormatFieldValue of its raw value
    InnerOuter,   // TickID -10 inner or outer volume, through FormatFieldValue
    LotAndShare,  // type-12 lots plus odd shares
};

struct Reading {
    ConditionValue value;
    Source source { Source::Plain };
    std::int32_t field {};  // the field the text is read from (48 for a bid or ask at market)
    std::int32_t raw {};    // Scaled and InnerOuter: the value FormatFieldValue prints
};

// atol and strtod of a value text, in the C locale.
long TextInteger(const CString& text) { return std::strtol(text, nullptr, 10); }
double TextDouble(const CString& text) { return strtod_l(text, nullptr, NumberLocale()); }

// Whether a number truncates toward zero to the market-price marker, as atol of its text reads.
bool TruncatesToMarket(double v) { return v >= kMarketPrice && v < kMarketPrice + 1.0; }

// A number from GetFieldNumber, with the integer reading of its text: for the decimal texts the
// plain fields print, atol's integer is the number truncated toward zero.
bool ReadPlain(std::int32_t field, const FieldNumber& number, Reading& out)
{
    if (number.raw == kNoValue || !number.shown)
        return false;
    out.field = field;
    out.value.x = number.value;
    out.value.marketText = TruncatesToMarket(number.value);
    return true;
}

bool ReadPlain(RecordFacts& facts, std::int32_t field, Reading& out)
{
    return ReadPlain(field, facts.Number(field), out);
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
std::int32_t FractionField(std::int32_t wholeField) { return wholeField == 51 ? 229 : 1001; }

// Type-12 volumes: whole lots w and odd shares f make d = (w * u + f) / u lots. The text is d
// printed with the tick volume's format (the total volume too); the raw value is w for the tick
// volume and the share count for the total, and only matters for the marker test. False when
// the value is absent.
bool LotAndShareText(RecordSymbol& symbol, std::int32_t wholeField, CString& text)
{
    const std::int32_t unit = GetFieldNumber(symbol, 128).raw;
    if (unit == kNoValue)
        return false;
    const std::int32_t whole = GetFieldText(symbol, wholeField, text);
    const std::int32_t fraction = GetFieldNumber(symbol, FractionField(wholeField)).raw;
    if (whole == kNoValue || fraction == kNoValue)
        return false;
    const double shares = static_cast<double>(whole) * unit + fraction;
    const double d = shares / unit;
    const CString format = GetVolumeFormat(&symbol.Record(), 51, d);
    if (!format.IsEmpty())
        text.Format(format, d);
    return !((wholeField == 52 && shares == kNoValue) || IsAbsentText(text));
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

// Step 6 and 7 of the evaluation: the value of condition c on the record, or false when the
// condition is skipped for this record.
bool ReadCondition(const AlertInfo& c, RecordFacts& facts, Reading& out)
{
    const std::int32_t field = c.Field;
    switch (c.TickID) {
    case -10: {
        if (field == 80)
            return ReadPlain(facts, 80, out);
        if (field != 14 && field != 15)
            return false;
        const std::int32_t r = CarriesInnerOuter(facts.SymbolType()) ? facts.Number(field).raw : kNoValue;
        out.source = Source::InnerOuter;
        return ReadScaled(facts, field, r, out);
    }
    case 1:
    case 5:
    case 8:
        break;
    default:
        return false;
    }

    switch (field) {
    case 48: case 66: case 78: case 79: case 80:
        return ReadPlain(facts, field, out);
    case 49:
    case 50: {
        const FieldNumber quote = facts.Number(field);
        if (quote.raw == kMarketPrice) {
            out.value.marketQuote = true;
            return ReadPlain(facts, 48, out);
        }
        if (quote.raw == kNegativeMarketPrice)
            return false;
        return ReadPlain(field, quote, out);
    }
    case 51:
    case 52:
        if (facts.SymbolType() == 12)
            return ReadLotAndShare(facts, field, out);
        break;
    default:
        break;
    }
    out.source = Source::Scaled;
    return ReadScaled(facts, field, facts.Number(field).raw, out);
}

// The text the value was read from, as the history and the alert center record it: printed only
// for a condition that fired, from the same record and so the same as the reading's.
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

void WriteCrossLog(AlertDataNotify::AlertData* p, const char* source, double threshold, double settledBy,
                   std::int32_t side)
{
    CString time;
    GetFieldText(p, 47, time);
    const std::int32_t previousClose = GetFieldNumber(p, 6).raw;
    const char* move = side == 0 ? "UP" : side == 1 ? "DOWN" : "";
    CString line;
    line.Format("Default Move Time: %s ID: %s Across: %.4f LastData: %.4f PreClose: %d Move : %s",
                time.GetString(), GetItemSymbolID(p).GetString(), threshold, settledBy, previousClose, move);
    GetAlertLogMgr()->WriteLog(kLogLevel, source, line, "");
}

std::int32_t SideOf(double value, double threshold)
{
    if (value > threshold)
        return 1;
    if (value < threshold)
        return 0;
    return 2;
}

// A settled cross fires when the value passes to the other side, and then takes that side.
BOOL Cross(AlertInfo& c, double x, double threshold)
{
    if (c.CrossSide == 1 && x < threshold) {
        c.CrossSide = 0;
        return TRUE;
    }
    if (c.CrossSide == 0 && x > threshold) {
        c.CrossSide = 1;
        return TRUE;
    }
    return FALSE;
}

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// strtol(text, nullptr, 10) of a threshold field, read within the field's bytes (at most 12 digits
// stand in it, so the number cannot overflow), and whether a '.' stands before the field's end or
// terminator. The blanks, sign and digits read first hold no '.', so the search goes on from there.
struct WholeReading {
    double value {};
    bool point {};
};

WholeReading ReadWhole(const char (&text)[13])
{
    std::size_t i = 0;
    while (i < sizeof text && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < sizeof text && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t value = 0;
    for (; i < sizeof text && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    bool point = false;
    for (; i < sizeof text && text[i] != '\0' && !point; ++i)
        point = text[i] == '.';
    return { static_cast<double>(negative ? -value : value), point };
}

// strtod of a threshold field in the C locale. A plain decimal (blanks, a sign, at most 12 digits
// with at most one point, nothing after) is m / 10^k with m and 10^k exact doubles, and the one
// rounding of the division is the rounding strtod makes of the exact decimal; any other text goes
// to strtod itself.
double ReadDecimal(const char (&text)[13])
{
    static constexpr double kPowers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12 };
    std::size_t i = 0;
    while (i < sizeof text && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < sizeof text && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t mantissa = 0;
    int digits = 0;
    int decimals = -1; // digits after the point; -1 while no point was met
    for (; i < sizeof text && text[i] != '\0'; ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10 + (c - '0');
            ++digits;
            if (decimals >= 0)
                ++decimals;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    const bool atEnd = i == sizeof text || text[i] == '\0';
    // Blanks, a sign or a point alone convert nothing, which strtod reads as 0.
    if (digits == 0 && atEnd)
        return 0.0;
    if (!atEnd) {
        char terminated[14] {};
        std::memcpy(terminated, text, strnlen(text, sizeof text));
        return strtod_l(terminated, nullptr, NumberLocale());
    }
    const double value = static_cast<double>(mantissa) / kPowers[decimals > 0 ? decimals : 0];
    return negative ? -value : value;
}

} // namespace

// Field 3's date is 0 or the marker exactly when its seconds are: every other int32 of seconds
// has a local date, since time_t is 64 bits wide.
static_assert(sizeof(std::time_t) >= 8);
bool HasDateSeconds(std::int32_t seconds) { return seconds != 0 && seconds != kNoValue; }

Thresholds ParseThresholds(const AlertInfo& c)
{
    const WholeReading first = ReadWhole(c.Value1);
    const WholeReading second = ReadWhole(c.Value2);
    if (!first.point && !second.point)
        return { first.value, second.value };
    return { ReadDecimal(c.Value1), ReadDecimal(c.Value2) };
}

namespace {

// Whether two 13-byte texts hold the same bytes: two eight-byte loads each, overlapping in the
// middle, in place of a call to memcmp for every condition of every record.
bool SameText(const char (&a)[13], const char (&b)[13])
{
    std::uint64_t a0, a1, b0, b1;
    std::memcpy(&a0, a, 8);
    std::memcpy(&a1, a + 5, 8);
    std::memcpy(&b0, b, 8);
    std::memcpy(&b1, b + 5, 8);
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

} // namespace

const Thresholds& CachedThresholds(ThresholdCache& cache, const AlertInfo& c)
{
    if (!cache.filled || !SameText(cache.value1, c.Value1) || !SameText(cache.value2, c.Value2)) {
        cache.thresholds = ParseThresholds(c);
        std::memcpy(cache.value1, c.Value1, sizeof c.Value1);
        std::memcpy(cache.value2, c.Value2, sizeof c.Value2);
        cache.filled = true;
    }
    return cache.thresholds;
}

bool IsIdOf(const SymbolIdText& id, const char (&itemID)[40])
{
    const auto n = static_cast<std::size_t>(id.length);
    if (n >= sizeof itemID || itemID[n] != '\0')
        return false;
    // The ID holds no zero byte before its end, so an item ID that ends earlier differs in a byte.
    const char* const a = id.bytes.data();
    static_assert(sizeof id.bytes <= sizeof itemID);
    const auto word = [](const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    const auto half = [](const char* p) {
        std::uint32_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    if (n < 8)
        return n < 4 ? std::memcmp(a, itemID, n) == 0 : half(a) == half(itemID) && half(a + n - 4) == half(itemID + n - 4);
    std::uint64_t diff = word(a) ^ word(itemID);
    if (n > 16)
        diff |= word(a + 8) ^ word(itemID + 8);
    diff |= word(a + n - 8) ^ word(itemID + n - 8);
    return diff == 0;
}

namespace {

// IsFirstDataMatch of a cross on the last price, with its thresholds read.
BOOL FirstDataMatch(AlertDataNotify::AlertData* data, double value, AlertInfo& c, const Thresholds& t)
{
    if (c.CrossSide == 2) {
        CString reference;
        if (GetFieldText(data, 82, reference) == kNoValue)
            GetFieldText(data, 6, reference);
        if (IsAbsentText(reference))
            return FALSE;
        const double q = TextDouble(reference);
        c.CrossSide = SideOf(q, t.t1);
        WriteCrossLog(data, "CAlertItem::IsFirstDataMatch", t.t1, q, c.CrossSide);
    }
    return Cross(c, value, t.t1);
}

} // namespace

} // namespace detail

BOOL CAlertItem::CheckData(CVuRedodMgr* mgr, AlertDataNotify::AlertData* data)
{
    if (mgr == nullptr || data == nullptr)
        return FALSE;
    detail::RecordFacts facts(data);
    return CheckData(mgr, facts);
}

BOOL CAlertItem::CheckData(CVuRedodMgr* mgr, detail::RecordFacts& facts)
{
    if (mgr == nullptr)
        return FALSE;
    // Facts kept for the item's own symbol are those a key of the record's ID answers, as long as
    // the host has not been asked to rebuild its keys since.
    const bool ownSymbol = detail::IsIdOf(facts.Id(), m_szID);
    detail::RecordSymbol& symbol = facts.Symbol();
    const std::uint32_t generation = detail::SymbolFactsGeneration();
    if (ownSymbol && !symbol.HasFacts() && m_symbolFacts.generation == generation)
        symbol.SetFacts(m_symbolFacts.facts);
    const BOOL fired = EvaluateConditions(mgr, facts);
    if (ownSymbol && symbol.HasFacts() && m_symbolFacts.generation != generation)
        m_symbolFacts = { symbol.Facts(), generation };
    return fired;
}

BOOL CAlertItem::EvaluateConditions(CVuRedodMgr* mgr, detail::RecordFacts& facts)
{
    AlertDataNotify::AlertData* const data = facts.Record();
    BOOL fired = FALSE;
    const int count = GetInfoCount();
    if (m_thresholds.size() != static_cast<std::size_t>(count))
        m_thresholds = std::vector<detail::ThresholdCache>(static_cast<std::size_t>(count));
    // Every index below the count is in range, so the list is read without its bounds checks.
    void* const* const entries = m_arInfo.GetData();
    for (int i = 0; i < count; ++i) {
        AlertInfo* const c = static_cast<AlertInfo*>(entries[i]);
        if (c == nullptr || c->Check == 0)
            continue;
        const std::int32_t field = c->Field;
        if (data->nKind == 1 && field != 14 && field != 15 && field != 72 && field != 74 && field != 80)
            continue;
        // The preconditions depend on the record alone, so the first condition to meet them
        // decides for all: no condition has been evaluated before they fail.
        if (!facts.Usable())
            return FALSE;
        c->LastTick = data->nTickNo;
        if (facts.Seconds() <= 0)
            continue;

        detail::Reading reading;
        if (!detail::ReadCondition(*c, facts, reading))
            continue;

        const detail::ConditionValue& v = reading.value;
        const bool lastPriceCross = field == 48 && c->Type == 2;
        detail::ThresholdCache& cache = m_thresholds[static_cast<std::size_t>(i)];
        // IsDataMatch with the record's date looked at once for all its conditions, and
        // IsFirstDataMatch, both with the thresholds kept from the last reading of the texts.
        const auto levelMatch = [&] {
            if (lastPriceCross)
                return detail::FirstDataMatch(data, v.x, *c, detail::CachedThresholds(cache, *c));
            return facts.HasDate() ? detail::DataMatch(data, v.x, *c, detail::CachedThresholds(cache, *c)) : FALSE;
        };
        BOOL match = FALSE;
        if (v.abbreviated) {
            match = levelMatch();
        } else if (v.marketText) {
            match = IsMarketPriceMatch(data, v.x, c);
            c->MarketFired = 1;
        } else {
            match = levelMatch();
            c->MarketFired = 0;
        }
        if (!match)
            continue;

        fired = TRUE;
        const CString valueText = detail::ValueText(facts, reading);
        CString unused;
        const long time = detail::GetFieldText(facts.Symbol(), 47, unused);
        const long date = detail::GetFieldText(facts.Symbol(), 3, unused);
        const CString id(m_szID);
        mgr->SetOccurTrigger(true);
        mgr->AddHistInfo(id, c, time, date, valueText);
        ReportToAlertCenter(mgr, id, time, date, c, valueText);
        if (CKTAlertDataCenter* const center = KTSYMBOL_ALERTDATA::GetKTAlertCenterData())
            center->OnDataArrival(data);
    }
    return fired;
}

BOOL CAlertItem::IsDataMatch(AlertDataNotify::AlertData* data, double value, AlertInfo* info)
{
    if (data == nullptr || info == nullptr || !detail::HasDateSeconds(GetQuoteInt(data, 3)))
        return FALSE;
    return detail::DataMatch(data, value, *info);
}

// IsDataMatch once the record is known to have a date.
BOOL detail::DataMatch(AlertDataNotify::AlertData* data, double value, AlertInfo& c)
{
    return DataMatch(data, value, c, ParseThresholds(c));
}

BOOL detail::DataMatch(AlertDataNotify::AlertData* data, double value, AlertInfo& c, const Thresholds& t)
{
    if (c.Type == 3 && c.Field == 51)
        return value > t.t1 ? TRUE : FALSE;

    if (c.Type == 1 || c.Type == 3 || c.Type == 4) {
        const bool inside = c.Type == 1 ? (t.t1 < value && value < t.t2) : c.Type == 3 ? value > t.t1 : value < t.t1;
        if (c.Armed == 0) {
            const bool fires = inside && c.FirstData != 0;
            c.Armed = inside ? 0 : 1;
            c.FirstData = 0;
            return fires ? TRUE : FALSE;
        }
        if (!inside)
            return FALSE;
        c.Armed = 0;
        return TRUE;
    }

    if (c.Type == 2) {
        if (c.FirstData != 0) {
            c.CrossSide = detail::SideOf(value, t.t1);
            if (c.CrossSide != 2)
                c.FirstData = 0;
            detail::WriteCrossLog(data, "CAlertItem::IsDataMatch", t.t1, value, c.CrossSide);
            return FALSE;
        }
        return detail::Cross(c, value, t.t1);
    }
    return FALSE;
}

BOOL CAlertItem::IsFirstDataMatch(AlertDataNotify::AlertData* data, double value, AlertInfo* info)
{
    if (data == nullptr || info == nullptr || info->Field != 48 || info->Type != 2)
        return FALSE;
    return detail::FirstDataMatch(data, value, *info, detail::ParseThresholds(*info));
}

BOOL CAlertItem::IsMarketPriceMatch(AlertDataNotify::AlertData* data, double value, AlertInfo* info)
{
    if (data == nullptr || info == nullptr || info->MarketFired != 0)
        return FALSE;
    // std::round takes halves away from zero.
    if (std::round(value) != detail::kMarketPrice || info->Type != 2)
        return FALSE;
    const bool bidUp = info->CrossSide == 0 && info->Field == 49;
    const bool askDown = info->CrossSide == 1 && info->Field == 50;
    return bidUp || askDown ? TRUE : FALSE;
}

BOOL CAlertItem::ReportToAlertCenter(CVuRedodMgr* mgr, const CString& symbolID, long time, long, AlertInfo* info,
                                     const CString& valueText)
{
    CSymbolTableMgr* const table = mgr != nullptr ? mgr->GetSymbolTable() : nullptr;
    if (table == nullptr)
        return FALSE;

    CAlertMap<CAlertHistItem>& history = CVuRedodMgr::HistMap();
    CObject* found = nullptr;
    auto* item = history.Lookup(symbolID, found) ? static_cast<CAlertHistItem*>(found) : nullptr;
    if (item == nullptr) {
        // A key filed with no item counts as absent, so that the name has a home.
        auto created = std::make_unique<CAlertHistItem>(symbolID);
        table->LookUpSymbolGetString(kSymbolDisplayName, symbolID, "", created->m_sName);
        item = created.release();
        history.SetAt(symbolID, item);
    } else if (item->m_sName.IsEmpty()) {
        table->LookUpSymbolGetString(kSymbolDisplayName, symbolID, "", item->m_sName);
    }

    if (info != nullptr && info->Check != 0) {
        CString fieldName;
        fieldName.LoadString(IDS_FIELD_NAME_BASE + static_cast<UINT>(info->Field));
        fieldName = fieldName.Left(255);
        const long hours = time / 3600;
        const long minutes = (time / 60) % 60;
        const long seconds = time % 60;
        CString timeText;
        timeText.Format("%02ld:%02ld:%02ld", hours, minutes, seconds);
        const long triggerTime = (hours * 100 + minutes) * 100 + seconds;
        const CString note(info->Note, static_cast<int>(strnlen(info->Note, sizeof info->Note)));
        mgr->SetKTAlertConditionInfo(FormatCondition(info), fieldName, FormatSymbolText(mgr, symbolID, item->m_sName),
                                     timeText, symbolID, triggerTime, note, valueText);
    }
    return TRUE;
}
