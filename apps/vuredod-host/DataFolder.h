// The host's data folder: where it is by default, and its creation and first-use seeding with the
// sample alert list.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace bundled {
// The sample alert list as UTF-8 XML, built into the program.
std::string_view SampleAlertListText();
}

namespace detail {

// A data folder that cannot be found, created or seeded; the message says why.
class DataFolderError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// $XDG_DATA_HOME/vuredod/demo when that is an absolute path, else $HOME/.local/share/vuredod/demo.
// Takes the two variables' values (null when unset); throws DataFolderError when neither helps.
std::string DefaultDataFolder(const char* xdgDataHome, const char* home);

// The sample list in a code page (950 or 936) with the declaration the library writes for it.
// Throws DataFolderError when a character of the sample has no place in the code page.
std::string SampleAlertList(unsigned codePage);

// Creates the folder when missing; throws DataFolderError when it cannot be made.
void CreateDataFolder(const std::string& folder);

// Creates the folder when missing and writes the sample list in the process code page when the
// folder has no "AlertList.xml". True when it seeded. Any number of processes may seed one folder
// at once: one writes the list, the others find it, and a list that appears meanwhile is never
// replaced. Throws DataFolderError.
bool PrepareDataFolder(const std::string& folder);

} // namespace detail
