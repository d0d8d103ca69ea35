// Default states, the history copy and the definition equality of the alert records.
#include "alerts/AlertInfo.h"

#include "alerts/ConditionTypes.h"

#include <cstring>

void InitAlertInfo(AlertInfo& info)
{
    std::memset(&info, 0, sizeof info);
    info.FirstData = 1;
    info.CrossSide = detail::kSideUnknown;
    info.LastTick = -1;
}

void InitAlertHistInfo(AlertHistInfo& info)
{
    std::memset(&info, 0, sizeof info);
    InitAlertInfo(info.Info);
}

void CopyAlertHistInfo(AlertHistInfo& to, const AlertHistInfo& from)
{
    std::memcpy(&to.Info, &from.Info, sizeof to.Info);
    to.Date = from.Date;
    std::memcpy(to.Data, from.Data, sizeof to.Data);
    to.Time = from.Time;
}

namespace {

// The text fields are compared up to their terminator; a field filled to its last byte without
// one still compares within its own bounds.
template <std::size_t N>
bool SameText(const char (&a)[N], const char (&b)[N])
{
    return std::strncmp(a, b, N) == 0;
}

} // namespace

bool operator==(const AlertInfo& a, const AlertInfo& b)
{
    return a.Field == b.Field && a.TickID == b.TickID && a.Type == b.Type && a.Check == b.Check
        && a.MarketFired == b.MarketFired && SameText(a.Value1, b.Value1) && SameText(a.Value2, b.Value2)
        && SameText(a.Note, b.Note);
}

bool detail::SameCondition(const AlertInfo& a, const AlertInfo& b)
{
    return a.Field == b.Field && a.TickID == b.TickID && a.Type == b.Type && SameText(a.Value1, b.Value1)
        && SameText(a.Value2, b.Value2) && SameText(a.Note, b.Note);
}
