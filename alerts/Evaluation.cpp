// Condition evaluation of an alert item against an arriving record: the edge-triggered
// comparisons, the log line of a settling cross, and the reporting of a condition that fired.
#include "alerts/AlertItem.h"

#include "alerts/ConditionRead.h"
#include "alerts/ConditionTypes.h"
#include "alerts/ConditionText.h"
#include "alerts/Evaluation.h"
#include "alerts/FieldNames.h"
#include "alerts/FieldText.h"
#include "alerts/ManagerLink.h"
#include "alerts/RecordFacts.h"
#include "host/KTSymbolAlertData.h"
#include "host/lmSymbol.h"
#include "platform/core/Mbcs.h"
#include "platform/core/NumberText.h"
#include "records/Field.h"
#include "records/FieldAccess.h"
#include "resources/Resource.h"
#include "xml/AlertLog.h"

#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

namespace detail {
namespace {

constexpr std::int32_t kLogLevel = 64;

} // namespace

bool IsAbsentText(const CString& text) { return text.IsEmpty() || text == "--"; }
long TextInteger(const CString& text) { return std::strtol(text, nullptr, 10); }
double TextDouble(const CString& text) { return ReadCNumber(text); }

namespace {

void WriteCrossLog(AlertDataNotify::AlertData* p, const char* source, double threshold, double settledBy,
                   std::int32_t side)
{
    CString time;
    GetFieldText(p, FIELD_TIME, time);
    const std::int32_t previousClose = GetFieldNumber(p, FIELD_PREV_CLOSE).raw;
    const char* move = side == kBelow ? "UP" : side == kAbove ? "DOWN" : "";
    CString line;
    line.Format("Default Move Time: %s ID: %s Across: %.4f LastData: %.4f PreClose: %d Move : %s",
                time.GetString(), GetItemSymbolID(p).GetString(), threshold, settledBy, previousClose, move);
    GetAlertLogMgr()->WriteLog(kLogLevel, source, line, "");
}

std::int32_t SideOf(double value, double threshold)
{
    if (value > threshold)
        return kAbove;
    if (value < threshold)
        return kBelow;
    return kSideUnknown;
}

// A settled cross fires when the value passes to the other side, and then takes that side.
BOOL Cross(AlertInfo& c, double x, double threshold)
{
    if (c.CrossSide == kAbove && x < threshold) {
        c.CrossSide = kBelow;
        return TRUE;
    }
    if (c.CrossSide == kBelow && x > threshold) {
        c.CrossSide = kAbove;
        return TRUE;
    }
    return FALSE;
}

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads a threshold field as strtol(text, nullptr, 10) would, without reading past the field's
// bytes (at most 12 digits fit in it, so the number cannot overflow). It also tells whether a '.'
// stands before the field's end or terminator; the blanks, sign and digits read first hold no '.',
// so that search starts after them.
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

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// Without an exponent, and with at most 15 digits and 12 decimals, the number is m / 10^k with m
// and 10^k exact doubles, and the one rounding of the division is the rounding strtod makes of the
// exact decimal. Any other decimal goes to strtod, given the decimal part alone, in which it can
// find nothing but a decimal.
double ReadDecimal(std::string_view text)
{
    static constexpr double kPowers[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12 };
    constexpr int kExactDigits = 15;
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    std::int64_t mantissa = 0;
    int digits = 0;
    int decimals = -1; // digits after the point; -1 while no point was met
    for (; i < n; ++i) {
        const char c = text[i];
        if (IsDigit(c)) {
            if (++digits <= kExactDigits)
                mantissa = mantissa * 10 + (c - '0');
            if (decimals >= 0)
                ++decimals;
        } else if (c == '.' && decimals < 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    // Blanks, a sign or a point alone convert nothing, which strtod reads as 0.
    if (digits == 0)
        return 0.0;
    // An exponent letter counts only with a digit after it and its sign: "1.5e" is 1.5.
    std::size_t end = i;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (text[j] == '+' || text[j] == '-'))
            ++j;
        while (j < n && IsDigit(text[j]))
            end = ++j;
    }
    if (end == i && digits <= kExactDigits && decimals < static_cast<int>(std::size(kPowers))) {
        const double value = static_cast<double>(mantissa) / kPowers[decimals > 0 ? decimals : 0];
        return negative ? -value : value;
    }
    return ReadCNumber(std::string(text.substr(0, end)).c_str());
}

Thresholds ParseThresholds(const AlertInfo& c)
{
    const WholeReading first = ReadWhole(c.Value1);
    const WholeReading second = ReadWhole(c.Value2);
    if (!first.point && !second.point)
        return { first.value, second.value };
    return { ReadDecimal(std::string_view(c.Value1, strnlen(c.Value1, sizeof c.Value1))),
             ReadDecimal(std::string_view(c.Value2, strnlen(c.Value2, sizeof c.Value2))) };
}

// In line: every record an item evaluates compares its ID.
[[gnu::always_inline]] inline bool IsIdOf(const SymbolIdText& id, const char (&itemID)[40])
{
    const auto n = static_cast<std::size_t>(id.length);
    if (n >= sizeof itemID || itemID[n] != '\0')
        return false;
    // The ID holds no zero byte before its end, so an item ID that ends earlier differs in a byte.
    static_assert(sizeof id.bytes <= sizeof itemID && sizeof id.bytes == 24);
    return SameShortBytes(id.bytes.data(), itemID, n);
}

namespace {

// The band comparisons of IsDataMatch (between, greater, less) and their edge state: a band fires
// as the value enters it, or at the first value when that is inside.
[[gnu::always_inline]] inline BOOL BandMatch(AlertInfo& c, double value, const Thresholds& t)
{
    const bool inside = c.Type == kBetween ? (t.t1 < value && value < t.t2)
                        : c.Type == kGreater ? value > t.t1
                                             : value < t.t1;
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

// DataMatch, in line in the evaluation's loop.
[[gnu::always_inline]] inline BOOL LevelMatch(AlertDataNotify::AlertData* data, double value, AlertInfo& c,
                                              const Thresholds& t)
{
    if (c.Type == kGreater && c.Field == FIELD_TICK_VOL)
        return value > t.t1 ? TRUE : FALSE;

    if (c.Type == kBetween || c.Type == kGreater || c.Type == kLess)
        return BandMatch(c, value, t);

    if (c.Type == kCross) {
        if (c.FirstData != 0) {
            c.CrossSide = SideOf(value, t.t1);
            if (c.CrossSide != kSideUnknown)
                c.FirstData = 0;
            WriteCrossLog(data, "CAlertItem::IsDataMatch", t.t1, value, c.CrossSide);
            return FALSE;
        }
        return Cross(c, value, t.t1);
    }
    return FALSE;
}

// IsFirstDataMatch for a cross on the last price, given thresholds that are parsed already.
BOOL FirstDataMatch(AlertDataNotify::AlertData* data, double value, AlertInfo& c, const Thresholds& t)
{
    if (c.CrossSide == kSideUnknown) {
        CString reference;
        if (GetFieldText(data, FIELD_REFERENCE, reference) == kNoValue)
            GetFieldText(data, FIELD_PREV_CLOSE, reference);
        if (IsAbsentText(reference))
            return FALSE;
        const double q = TextDouble(reference);
        c.CrossSide = SideOf(q, t.t1);
        WriteCrossLog(data, "CAlertItem::IsFirstDataMatch", t.t1, q, c.CrossSide);
    }
    return Cross(c, value, t.t1);
}

// A condition's reading compared by every rule of IsDataMatch, IsFirstDataMatch and
// IsMarketPriceMatch, with two shortcuts: whether the record has a date is decided once for all
// the conditions (dated), and the thresholds come parsed from the plan.
[[gnu::noinline]] BOOL GeneralMatch(const ConditionPlan& plan, AlertInfo& c, AlertDataNotify::AlertData* data,
                                    const ConditionValue& v, bool dated)
{
    BOOL match = FALSE;
    if (v.marketText && !v.abbreviated) {
        match = CAlertItem::IsMarketPriceMatch(data, v.x, &c);
        c.MarketFired = 1;
    } else {
        if (plan.lastPriceCross)
            match = FirstDataMatch(data, v.x, c, plan.thresholds);
        else if (dated)
            match = LevelMatch(data, v.x, c, plan.thresholds);
        if (!v.abbreviated)
            c.MarketFired = 0;
    }
    return match;
}

// Records and reports a condition that matched; FALSE when one of its options holds the firing
// back. A firing that an option suppresses has moved the edge state all the same, so the value
// must leave the condition before it fires again; it reports nothing.
[[gnu::noinline]] BOOL Fire(CAlertItem& item, CVuRedodMgr* mgr, RecordFacts& facts, AlertInfo* c,
                            const Reading& reading, bool withOptions)
{
    CString unused;
    const long time = GetFieldText(facts.Symbol(), FIELD_TIME, unused);
    const long date = GetFieldText(facts.Symbol(), FIELD_DATE, unused);
    ConditionOptionsSet& options = item.Options();
    if (withOptions && !options.Admit(c, date, time))
        return FALSE;
    const CString valueText = ValueText(facts, reading);
    const CString id(item.m_szID);
    RecordFiring(*mgr, id, c, time, date, valueText);
    item.ReportToAlertCenter(mgr, id, time, date, c, valueText);
    if (withOptions)
        options.AfterFiring(*c);
    if (CKTAlertDataCenter* const center = KTSYMBOL_ALERTDATA::GetKTAlertCenterData())
        center->OnDataArrival(facts.Record());
    return TRUE;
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
    const bool withOptions = !m_options.Empty();
    if (withOptions)
        m_options.BeginRecord();
    const int count = static_cast<int>(m_arInfo.GetSize());
    if (m_plans.size() != static_cast<std::size_t>(count))
        m_plans = std::vector<detail::ConditionPlan>(static_cast<std::size_t>(count), detail::ZeroPlan());
    // Every index below the count is in range, so the list is read without its bounds checks.
    void* const* const entries = m_arInfo.GetData();
    detail::ConditionPlan* const plans = m_plans.data();
    // Each condition is read at its definition, at its enabled flag and the state that follows it,
    // and at the end of that state: asked for all at once, the lines arrive together rather than
    // one condition after another when the item has gone cold since its last record. A prefetch
    // of a null entry asks for nothing that could fault.
    for (int i = 0; i < count; ++i) {
        const auto* const c = static_cast<const char*>(entries[i]);
        __builtin_prefetch(c);
        __builtin_prefetch(c + offsetof(AlertInfo, Check));
        __builtin_prefetch(c + offsetof(AlertInfo, LastTick));
    }
    const bool quoteKind = data->nKind == detail::kQuoteKind;
    const std::int32_t tickNo = data->nTickNo;
    // The condition at i when it is evaluated on this record, else null; its plan made again when
    // its definition changed.
    const auto evaluated = [entries, plans, quoteKind](int i) __attribute__((always_inline)) -> AlertInfo* {
        AlertInfo* const c = static_cast<AlertInfo*>(entries[i]);
        if (c == nullptr || c->Check == 0)
            return nullptr;
        detail::ConditionPlan& plan = plans[i];
        if (!detail::SameDefinition(plan, *c)) [[unlikely]]
            detail::MakePlan(plan, *c);
        return quoteKind && !plan.kindOneField ? nullptr : c;
    };
    // The preconditions, the record's time and whether it has a date depend on the record alone,
    // so the first condition to be evaluated decides them for all: no condition has been
    // evaluated before they fail.
    int first = 0;
    AlertInfo* firstCondition = nullptr;
    while (first < count && (firstCondition = evaluated(first)) == nullptr)
        ++first;
    if (firstCondition == nullptr || !facts.Usable())
        return FALSE;
    if (facts.Seconds() <= 0) {
        // A record without a time is only counted.
        firstCondition->LastTick = tickNo;
        for (int i = first + 1; i < count; ++i)
            if (AlertInfo* const c = evaluated(i))
                c->LastTick = tickNo;
        return FALSE;
    }
    const bool dated = facts.HasDate();
    const auto evaluate = [&](AlertInfo* c, const detail::ConditionPlan& plan) __attribute__((always_inline)) {
        c->LastTick = tickNo;
        // Most conditions compare a plain value, or a bid or ask, with a band: that comparison is
        // made here, as is the tick volume's; the general comparison takes every other.
        if (plan.band) {
            double x = 0;
            const detail::BandRead read = detail::ReadBand(plan, *c, facts, x);
            if (read == detail::BandRead::Skipped)
                return;
            if (read == detail::BandRead::Value) {
                const bool match = dated && detail::BandMatch(*c, x, plan.thresholds);
                c->MarketFired = 0;
                if (match) [[unlikely]] {
                    detail::Reading reading;
                    reading.value.x = x;
                    reading.field = c->Field;
                    fired |= detail::Fire(*this, mgr, facts, c, reading, withOptions);
                }
                return;
            }
        }
        detail::Reading scratch;
        const detail::Reading* const reading = detail::ReadConditionOnce(plan, *c, facts, scratch);
        if (reading == nullptr)
            return;
        const detail::ConditionValue& v = reading->value;
        BOOL match = FALSE;
        if (plan.above && (!v.marketText || v.abbreviated)) {
            match = dated && v.x > plan.thresholds.t1 ? TRUE : FALSE;
            if (!v.abbreviated)
                c->MarketFired = 0;
        } else {
            match = detail::GeneralMatch(plan, *c, data, v, dated);
        }
        if (match)
            fired |= detail::Fire(*this, mgr, facts, c, *reading, withOptions);
    };
    evaluate(firstCondition, plans[first]);
    for (int i = first + 1; i < count; ++i)
        if (AlertInfo* const c = evaluated(i))
            evaluate(c, plans[i]);
    return fired;
}

BOOL CAlertItem::IsDataMatch(AlertDataNotify::AlertData* data, double value, AlertInfo* info)
{
    if (data == nullptr || info == nullptr || !detail::HasDateSeconds(GetQuoteInt(data, FIELD_DATE)))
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
    return LevelMatch(data, value, c, t);
}

BOOL CAlertItem::IsFirstDataMatch(AlertDataNotify::AlertData* data, double value, AlertInfo* info)
{
    if (data == nullptr || info == nullptr || info->Field != FIELD_TRADE || info->Type != detail::kCross)
        return FALSE;
    return detail::FirstDataMatch(data, value, *info, detail::ParseThresholds(*info));
}

BOOL CAlertItem::IsMarketPriceMatch(AlertDataNotify::AlertData* data, double value, AlertInfo* info)
{
    if (data == nullptr || info == nullptr || info->MarketFired != 0)
        return FALSE;
    // std::round takes halves away from zero.
    if (std::round(value) != detail::kMarketPrice || info->Type != detail::kCross)
        return FALSE;
    const bool bidUp = info->CrossSide == detail::kBelow && info->Field == FIELD_BID;
    const bool askDown = info->CrossSide == detail::kAbove && info->Field == FIELD_ASK;
    return bidUp || askDown ? TRUE : FALSE;
}

BOOL CAlertItem::ReportToAlertCenter(CVuRedodMgr* mgr, const CString& symbolID, long time, long, AlertInfo* info,
                                     const CString& valueText)
{
    const CSymbolTableMgr* const table = detail::SymbolTableOf(mgr);
    if (table == nullptr)
        return FALSE;
    const CAlertHistItem& item = detail::HistoryItemOf(symbolID, *table);

    if (info != nullptr && info->Check != 0) {
        CString fieldName;
        fieldName.LoadString(detail::FieldNameResource(info->Field));
        fieldName = CString(detail::CutAtCharacter(fieldName.view(), 255));
        const long hours = time / 3600;
        const long minutes = (time / 60) % 60;
        const long seconds = time % 60;
        CString timeText;
        timeText.Format("%02ld:%02ld:%02ld", hours, minutes, seconds);
        const long triggerTime = (hours * 100 + minutes) * 100 + seconds;
        const CString note(info->Note, static_cast<int>(strnlen(info->Note, sizeof info->Note)));
        detail::ReportFiring(*mgr, FormatCondition(info), fieldName, FormatSymbolText(mgr, symbolID, item.m_sName),
                             timeText, symbolID, triggerTime, note, valueText);
    }
    return TRUE;
}
