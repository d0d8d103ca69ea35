// Writing a data folder's alert list, for tests and benchmarks that start a manager on it, and
// reading back the entries of a history file.
#pragma once

#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "platform/core/MapWalk.h"
#include "xml/XMLDOMParser.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

// Saves map as the alert list of folder, as the settings dialog saves it; false when it fails.
inline bool SaveAlertList(const std::filesystem::path& folder, CAlertMap<CAlertItem>& map)
{
    CXMLDOMParser parser((folder / detail::kAlertListFile).string().c_str());
    return parser.Save(detail::kAlertListElement, detail::kAlertSoundElement, &map, 0) != FALSE;
}

// The Data texts of every entry of a history file, sorted; empty when it does not load.
inline std::vector<std::string> HistoryDataOf(const std::filesystem::path& file)
{
    CAlertMap<CAlertHistItem> map;
    std::vector<std::string> data;
    if (!CXMLDOMParser(file.c_str()).Load(detail::kHistListPath, detail::kHistSoundPath, &map))
        return data;
    detail::ForEachItem<const CAlertHistItem>(map, [&data](const CString&, const CAlertHistItem* item) {
        for (int i = 0; i < item->GetInfoCount(); ++i)
            data.emplace_back(item->GetHistInfo(i)->Data);
    });
    std::sort(data.begin(), data.end());
    return data;
}

} // namespace testing_support
