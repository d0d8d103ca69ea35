// Reading a symbol's price thresholds and firings out of the manager's maps.
#include "apps/vuredod-host/ChartAlerts.h"

#include "apps/vuredod-host/HostTexts.h"
#include "alerts/AlertInfo.h"
#include "alerts/AlertItem.h"
#include "alerts/ConditionTypes.h"
#include "manager/CVuRedodMgr.h"
#include "persistence/AlertMap.h"
#include "records/Field.h"

#include <charconv>
#include <cstring>

namespace detail {
namespace {

// The read side for a scope; the library's own guard is for writers only.
class ReadGuard {
public:
    // The destructor gives the lock back on every way out of the scope, an exception from a
    // growing vector included. Only a reference is held, so the lock has to outlive the guard.
    explicit ReadGuard(CRWLock& lock) : m_lock(lock) { m_lock.ReadLock(); }
    ~ReadGuard() { m_lock.ReadUnlock(); }
    ReadGuard(const ReadGuard&) = delete;
    ReadGuard& operator=(const ReadGuard&) = delete;

private:
    CRWLock& m_lock;
};

// A stored text need not hold its terminator.
template <std::size_t N>
std::string_view Stored(const char (&bytes)[N])
{
    // strnlen stops at N, so a text that fills the whole array is read in full and nothing beyond
    // it is touched.
    return std::string_view(bytes, strnlen(bytes, N));
}

// Thresholds and fired values are plain decimal texts ("1048", "1050.00", "+0.54"); the chart
// needs them only to place a line, so a double is exact enough.
std::optional<double> Number(std::string_view text)
{
    // std::from_chars takes a minus sign but no plus sign, so "+0.54" has to become "0.54" first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "1048x" stops at the x and gives no number, and an empty
    // text fails with an error.
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

QString Latin(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

bool IsPriceField(std::int32_t field)
{
    return field == FIELD_TRADE || field == FIELD_BID || field == FIELD_ASK;
}

QString ConditionLabel(std::int32_t field, std::int32_t type, std::string_view value1, std::string_view value2,
                       bool traditional)
{
    // Past this check the field is one of three, which is why the last branch below can name the
    // ask without testing for it.
    if (!IsPriceField(field))
        return {};
    const HostText fieldName = field == FIELD_TRADE ? HostText::FieldTrade
                             : field == FIELD_BID   ? HostText::FieldBid
                                                    : HostText::FieldAsk;
    const auto name = [traditional](HostText text) { return UiText(text, traditional); };
    switch (type) {
    case kBetween:
        return name(fieldName) + name(HostText::ConditionBetween) + Latin(value1) + name(HostText::ConditionRangeTo)
            + Latin(value2);
    case kCross:
        return name(fieldName) + name(HostText::ConditionCross) + Latin(value1);
    case kGreater:
        return name(fieldName) + name(HostText::ConditionGreater) + Latin(value1);
    case kLess:
        return name(fieldName) + name(HostText::ConditionLess) + Latin(value1);
    default:
        return {};
    }
}

ChartAlerts ReadChartAlerts(const std::string& symbolID, bool traditional)
{
    ChartAlerts alerts;
    const ReadGuard guard(CVuRedodMgr::AlertWLock());
    CObject* found = nullptr;
    // found is used again for the history lookup further down; each block reads it only after its
    // own Lookup has succeeded.
    if (CVuRedodMgr::AlertMap().Lookup(symbolID.c_str(), found) && found != nullptr) {
        // The cast is unchecked and relies on this map holding CAlertItem objects; the history
        // map's entries are cast to CAlertHistItem in the same way.
        const auto* const item = static_cast<const CAlertItem*>(found);
        for (int i = 0; i < item->GetInfoCount(); ++i) {
            const AlertInfo* const info = item->GetAlertInfo(i);
            if (info == nullptr || info->Check == 0 || !IsPriceField(info->Field))
                continue;
            const QString label
                = ConditionLabel(info->Field, info->Type, Stored(info->Value1), Stored(info->Value2), traditional);
            // The field has passed already, so an empty label means a type that ConditionLabel
            // doesn't know, and no line is drawn for it.
            if (label.isEmpty())
                continue;
            // A range is drawn as both of its bounds, each named by the whole condition.
            for (const std::string_view bound : { Stored(info->Value1), Stored(info->Value2) }) {
                // A bound that isn't a number is left out by itself, and the other bound of a
                // range can still be drawn. Between 1048 and 1050 gives two lines with one label;
                // greater than 1048 gives one, because the loop ends before Value2.
                if (const std::optional<double> price = Number(bound))
                    alerts.thresholds.push_back({ *price, label });
                if (info->Type != kBetween)
                    break;
            }
        }
    }
    if (CVuRedodMgr::HistMap().Lookup(symbolID.c_str(), found) && found != nullptr) {
        const auto* const item = static_cast<const CAlertHistItem*>(found);
        for (int i = 0; i < item->GetInfoCount(); ++i) {
            const AlertHistInfo* const hist = item->GetHistInfo(i);
            if (hist == nullptr)
                continue;
            Firing firing { hist->Time, std::nullopt };
            // A firing on any other field keeps its time but has no price, since its value isn't
            // on the chart's scale.
            if (IsPriceField(hist->Info.Field))
                firing.price = Number(Stored(hist->Data));
            alerts.firings.push_back(firing);
        }
    }
    return alerts;
}

} // namespace detail
