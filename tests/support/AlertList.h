// Writing a data folder's alert list, for tests and benchmarks that start a manager on it.
#pragma once

#include "persistence/AlertFiles.h"
#include "persistence/AlertMap.h"
#include "xml/XMLDOMParser.h"

#include <filesystem>

namespace testing_support {

// Saves map as the alert list of folder, as the settings dialog saves it; false when it fails.
inline bool SaveAlertList(const std::filesystem::path& folder, CAlertMap<CAlertItem>& map)
{
    CXMLDOMParser parser((folder / detail::kAlertListFile).string().c_str());
    return parser.Save(detail::kAlertListElement, detail::kAlertSoundElement, &map, 0) != FALSE;
}

} // namespace testing_support
