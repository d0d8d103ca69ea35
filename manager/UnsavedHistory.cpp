// Keeping history entries whose save failed, and writing them to their own files later.
#include "manager/UnsavedHistory.h"

#include "alerts/AlertItem.h"
#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "platform/core/MapWalk.h"
#include "xml/XMLDOMParser.h"

#include <algorithm>

namespace detail {

namespace {

// Moves every item and the sound setting from one map into the other, which is emptied first; the
// map they came from is left empty.
void MoveContent(CAlertMap<CAlertHistItem>& from, CAlertMap<CAlertHistItem>& to)
{
    to.RemoveAllItems();
    to.m_bSoundEnable = from.m_bSoundEnable;
    to.m_sSoundPath = from.m_sSoundPath;
    detail::ForEachItem(from, [&to](const CString& key, CObject* item) { to.SetAt(key, item); });
    // The items now belong to the other map, so only the keys are removed here; deleting the items
    // as well would free what the other map holds.
    from.RemoveAll();
    from.m_bSoundEnable = 0;
    from.m_sSoundPath.Empty();
}

} // namespace

UnsavedHistory& UnsavedHistory::Instance()
{
    static UnsavedHistory unsaved;
    return unsaved;
}

UnsavedHistory::~UnsavedHistory() = default;

void UnsavedHistory::MapSaved(const CString& file, bool saved)
{
    if (saved)
        m_mapFile.Empty();
    else
        m_mapFile = file;
}

void UnsavedHistory::SetMapAside(CAlertMap<CAlertHistItem>& map)
{
    if (m_mapFile.IsEmpty())
        return;
    auto kept = std::make_unique<CAlertMap<CAlertHistItem>>();
    MoveContent(map, *kept);
    m_days.push_back(Day { m_mapFile, std::move(kept) });
    m_mapFile.Empty();
}

bool UnsavedHistory::TakeFor(const CString& file, CAlertMap<CAlertHistItem>& map)
{
    if (m_mapFile == file)
        return true;
    SetMapAside(map);
    const auto day = std::find_if(m_days.begin(), m_days.end(), [&](const Day& d) { return d.file == file; });
    if (day == m_days.end())
        return false;
    MoveContent(*day->map, map);
    m_days.erase(day);
    m_mapFile = file;
    return true;
}

void UnsavedHistory::RetryDays()
{
    std::erase_if(m_days, [](Day& day) {
        CXMLDOMParser parser(day.file);
        return parser.Save(kHistListElement, kHistSoundElement, day.map.get(), 1) != FALSE;
    });
}

void UnsavedHistory::Forget()
{
    m_mapFile.Empty();
    m_days.clear();
}

} // namespace detail
