// The history window's snooze of a row's condition, in the alert list, and how a row's condition
// is found.
#include "dialogs/AlertHistDlg.h"

#include "alerts/ConditionText.h"
#include "alerts/WallClock.h"
#include "dialogs/RowCondition.h"
#include "manager/AlertListSave.h"
#include "manager/CVuRedodMgr.h"
#include "platform/core/ModuleState.h"
#include "platform/ui/MessageBox.h"
#include "resources/Resource.h"
#include "xml/XmlText.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

using Snooze = CAlertHistDlg::Snooze;

// The moment of the row's "HH:MM:SS" on the day the history holds; none when it does not read.
std::optional<detail::WallSeconds> RowMoment(const CVirtualListData& row)
{
    int h = 0;
    int m = 0;
    int s = 0;
    char end = 0;
    if (std::sscanf(row.m_sTime.GetString(), "%2d:%2d:%2d%c", &h, &m, &s, &end) != 3)
        return std::nullopt;
    return detail::WallMoment(std::atol(CVuRedodMgr::GetCurrentDate().GetString()), h * 3600L + m * 60L + s);
}

} // namespace

bool detail::IsRowCondition(const CVirtualListData& row, const AlertInfo& condition)
{
    return FormatCondition(&condition) == row.m_sAlertName && CString(detail::FieldText(condition.Note)) == row.m_sNote;
}

bool CAlertHistDlg::SnoozeRowCondition(int row, Snooze choice)
{
    AFX_MANAGE_STATE(AfxGetStaticModuleState());
    const boost::shared_ptr<CVirtualListData> copy = GetRowCopy(row);
    if (!copy)
        return false;
    // In a live session the row's time is behind the clock; a session played faster than real
    // time may be ahead of it, and a snooze from the clock would then end before the records
    // reach it.
    const detail::WallSeconds now = detail::WallNow(copy->m_sSymbolID.view());
    const detail::WallSeconds from = std::max(now, RowMoment(*copy).value_or(now));
    detail::WallSeconds until = from;
    switch (choice) {
    case Snooze::QuarterHour:
        until = from + 15 * 60;
        break;
    case Snooze::Hour:
        until = from + 60 * 60;
        break;
    case Snooze::RestOfDay:
        until = detail::EndOfDay(from) + 1;
        break;
    }
    const auto isTheCondition = [&copy](const AlertInfo& c) { return detail::IsRowCondition(*copy, c); };
    if (detail::SnoozeCondition(m_sDataFolder, copy->m_sSymbolID, isTheCondition, until))
        return true;
    CString text;
    text.LoadString(IDS_SNOOZE_NO_CONDITION);
    ShowDlgMessage(text, MB_OK);
    return false;
}
