// The alert list as comma-separated text: its columns, the export of a loaded list, and the import
// of a file, every line checked as the settings dialog checks a condition.
#pragma once

#include "apps/vuredod-host/ConditionChecks.h"

#include <string>
#include <vector>

namespace detail {

// The header line of an exported list and of a file to import.
const std::vector<std::string>& AlertListColumns();

// One imported condition, checked: the symbol as the directory names it, the note in the process
// code page.
struct ImportedCondition {
    int line {};
    std::string symbol;
    CheckedCondition condition;
    bool enabled {};
    std::string note;
};

// The conditions of the text (UTF-8); each bad line's reason, "line N: ...", goes to problems,
// and with any problem the result means nothing.
std::vector<ImportedCondition> ReadAlertList(const std::string& text, std::vector<std::string>& problems);

// The process-wide alert map (loaded) as text, in symbol order, conditions in their order.
std::string AlertListCsv();

// Replaces the manager's alert map (loaded from folder) with the conditions, keeping its sound
// setting, and saves it to the folder's "AlertList.xml": written beside it and renamed over it,
// the old list first linked to "AlertList.xml.before-import-YYYYMMDD-HHMMSS" (with "-2" and on
// for another import in the same second), whose name goes to kept (empty when there was no list).
// Throws std::runtime_error, the file as it was.
void SaveImportedList(const std::vector<ImportedCondition>& conditions, const std::string& folder, std::string& kept);

} // namespace detail
