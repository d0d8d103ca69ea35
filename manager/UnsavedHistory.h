// The history entries that are not yet in their files: the history map's own after its save failed,
// and the earlier days whose save failed at a day change, each kept for its own file.
#pragma once

#include "platform/core/CString.h"

#include <cstddef>
#include <memory>
#include <vector>

class CAlertHistItem;
template <class T> class CAlertMap;

namespace detail {

// One per process, used only under the manager's write lock. Nothing kept here is freed before a
// save has put it into its file.
class UnsavedHistory {
public:
    static UnsavedHistory& Instance();
    ~UnsavedHistory();

    // The history map was just saved to file, or failed to be: after a failure the map counts as
    // that file's newest content, which the file lacks, until a save of it succeeds.
    void MapSaved(const CString& file, bool saved);
    bool MapUnsaved() const { return !m_mapFile.IsEmpty(); }
    // Moves the map's unsaved content, if it has any, to the days kept aside, leaving the map empty.
    void SetMapAside(CAlertMap<CAlertHistItem>& map);
    // Before the map is loaded from file: true when the file must not be read, since the map holds
    // the file's newest content already, or has just taken it over from the days kept aside (the
    // file is older then). An unsaved content of another file is set aside first.
    bool TakeFor(const CString& file, CAlertMap<CAlertHistItem>& map);
    // Writes every day kept aside to its file; the days whose save fails stay.
    void RetryDays();
    std::size_t DaysAside() const { return m_days.size(); }
    // Drops everything unsaved, for tests that start from nothing.
    void Forget();

private:
    struct Day {
        CString file;
        std::unique_ptr<CAlertMap<CAlertHistItem>> map;
    };

    // The file whose newest content the history map holds; empty while the map is saved.
    CString m_mapFile;
    std::vector<Day> m_days;
};

} // namespace detail
