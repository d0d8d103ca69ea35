// Finding, creating and seeding the host's data folder.
#include "apps/vuredod-host/DataFolder.h"

#include "platform/core/AtomicWrite.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace detail {
namespace {

namespace fs = std::filesystem;

constexpr char kListFile[] = "AlertList.xml";

} // namespace

std::string DefaultDataFolder(const char* xdgDataHome, const char* home)
{
    // The base directory rules ignore a relative XDG_DATA_HOME.
    if (xdgDataHome != nullptr && fs::path(xdgDataHome).is_absolute())
        return (fs::path(xdgDataHome) / "vuredod" / "demo").string();
    if (home == nullptr || *home == '\0')
        throw DataFolderError("no data folder: neither XDG_DATA_HOME nor HOME is set (use --data-folder)");
    return (fs::path(home) / ".local" / "share" / "vuredod" / "demo").string();
}

std::string SampleAlertList(unsigned codePage)
{
    std::string_view text = bundled::SampleAlertListText();
    // The sample's own declaration says UTF-8; the library writes and expects its code page's.
    if (text.starts_with("<?xml")) {
        const auto end = text.find('\n');
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    std::string converted = Utf8ToCodePage(text, codePage);
    // The conversion marks a character it cannot hold with '?', which would change a note silently.
    if (CodePageToUtf8(converted, codePage) != text)
        throw DataFolderError("the sample alert list has text that code page " + std::to_string(codePage)
                              + " cannot hold");
    const char* declaration = codePage == CP_GBK ? "<?xml version='1.0' encoding='gb2312' ?>\n"
                                                 : "<?xml version='1.0' encoding='big5' ?>\n";
    return declaration + converted;
}

void CreateDataFolder(const std::string& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    if (error || !fs::is_directory(folder, error))
        throw DataFolderError("cannot create the data folder " + folder + ": "
                              + (error ? error.message() : std::string("not a directory")));
}

bool PrepareDataFolder(const std::string& folder)
{
    CreateDataFolder(folder);
    std::error_code error;
    const fs::path list = fs::path(folder) / kListFile;
    if (fs::exists(list, error))
        return false;

    const std::string bytes = SampleAlertList(GetACP());
    // Written aside and moved into place only where no list is, so that an interrupted first run
    // leaves no half list to load, and a host seeding the same folder at the same time neither
    // writes into this file nor has its list replaced; a list that appeared meanwhile is another
    // host's seed or the user's own, and it stays. A new file gets the mode the seed always had.
    std::string reason;
    if (WriteFileAtomically(list.c_str(), bytes, reason, { .existing = ExistingFile::Keep, .newFileMode = 0666 }))
        return true;
    if (errno == EEXIST)
        return false;
    throw DataFolderError("cannot write " + list.string() + ": " + reason);
}

} // namespace detail
