// Saves of the XML files through the one atomic write, and the removal of what saves cut off by a
// crash left behind.
#include "xml/AtomicFile.h"

#include "platform/core/File.h"
#include "platform/core/UniqueFd.h"
#include "xml/AlertLog.h"
#include "xml/FileErrors.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace detail {

namespace {

struct DirClose {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// Removes the candidate when no save holds its lock; the name is checked to still be the file
// locked, so that nothing else that took the name meanwhile is removed.
void RemoveIfStale(int folder, const std::string& folderPath, const char* name)
{
    const UniqueFd fd(::openat(folder, name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    struct stat held {};
    if (!fd || ::fstat(fd.Get(), &held) != 0 || !S_ISREG(held.st_mode))
        return;
    if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0)
        return;
    struct stat named {};
    if (::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) != 0 || named.st_dev != held.st_dev
        || named.st_ino != held.st_ino)
        return;
    if (::unlinkat(folder, name, 0) == 0) {
        const std::string removed = folderPath + "/" + name;
        GetAlertLogMgr()->WriteLog(kFileLogLevel, "CXMLDOMParser::Save", "removed the temporary file of an interrupted save",
                                   removed.c_str());
    }
}

} // namespace

bool IsTemporaryName(std::string_view name)
{
    constexpr std::string_view kXml = ".xml";
    if (name.size() <= kXml.size() + kTemporaryTag.size() + kTemporaryLetters || !HasTemporarySuffix(name))
        return false;
    return name.substr(0, name.size() - kTemporaryTag.size() - kTemporaryLetters).ends_with(kXml);
}

void RemoveStaleTemporaries(const std::string& folder)
{
    const std::unique_ptr<DIR, DirClose> dir(::opendir(folder.c_str()));
    if (!dir)
        return;
    const int fd = ::dirfd(dir.get());
    while (const dirent* entry = ::readdir(dir.get()))
        if (IsTemporaryName(entry->d_name))
            RemoveIfStale(fd, folder, entry->d_name);
}

bool ReplaceFileContents(const char* path, std::string_view bytes, std::string& reason)
{
    // What a save cut off left may be as large as the file: room for this one.
    RemoveStaleTemporaries(FolderOf(ReplacedFile(path).c_str()));
    return WriteFileAtomically(path, bytes, reason);
}

} // namespace detail
