// File attributes from stat and the process's own write permission.
#include "platform/core/FileAttributes.h"

#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The last component of a path, trailing slashes ignored. '/' cannot be the second byte of a Big5
// or GBK character, so a byte search finds the separators.
std::string_view LastComponent(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

DWORD GetFileAttributes(LPCTSTR fileName)
{
    struct stat st {};
    if (!fileName || ::stat(fileName, &st) != 0)
        return INVALID_FILE_ATTRIBUTES;
    return detail::FileAttributesOf(fileName, S_ISDIR(st.st_mode));
}

DWORD detail::FileAttributesOf(const char* path, bool isDirectory)
{
    DWORD attributes = 0;
    if (isDirectory)
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    // The effective IDs decide whether an open for writing succeeds, so they decide read-only too
    // (a process running as root may write a file whose mode bits say otherwise).
    if (::faccessat(AT_FDCWD, path, W_OK, AT_EACCESS) != 0)
        attributes |= FILE_ATTRIBUTE_READONLY;
    const std::string_view name = LastComponent(path);
    if (name.size() > 0 && name.front() == '.' && name != "." && name != "..")
        attributes |= FILE_ATTRIBUTE_HIDDEN;
    return attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes;
}
