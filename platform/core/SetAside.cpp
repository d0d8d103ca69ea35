// Set-aside names, and keeping a file aside by a hard link, a copy or a rename.
#include "platform/core/SetAside.h"

#include "platform/core/File.h"
#include "platform/core/UniqueFd.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string_view>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace detail {

namespace {

// More set-aside files of one second than any caller makes; past them the folder is not sane.
constexpr int kMaxSuffix = 1000;

std::string StampedBase(const std::string& path)
{
    const std::time_t now = std::time(nullptr);
    std::tm local {};
    localtime_r(&now, &local);
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%04d%02d%02d-%02d%02d%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return path + ".unreadable-" + stamp;
}

std::string Candidate(const std::string& base, int n)
{
    return n == 1 ? base : base + "-" + std::to_string(n);
}

bool Taken(const std::string& name)
{
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0 || errno != ENOENT;
}

// The errors with which a folder refuses hard links as such, where a copy still works.
bool NoLinksHere(int error)
{
    return error == EPERM || error == EMLINK || error == EXDEV || error == ENOTSUP || error == EOPNOTSUPP
        || error == ENOSYS;
}

// Copies the bytes of source into the new file name; errno tells why when it fails.
bool CopyInto(const std::string& source, const std::string& name, int& error)
{
    const UniqueFd in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!in || ::fstat(in.Get(), &st) != 0) {
        error = errno;
        return false;
    }
    UniqueFd out = CreateNewFile(name.c_str(), st.st_mode & 0777);
    if (!out) {
        error = errno;
        return false;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(in.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n > 0 && !WriteAll(out.Get(), std::string_view(buffer, static_cast<std::size_t>(n))))) {
            error = errno;
            ::unlink(name.c_str());
            return false;
        }
        if (n == 0)
            break;
    }
    if (::fsync(out.Get()) != 0 && errno != EINVAL && errno != EROFS) {
        error = errno;
        ::unlink(name.c_str());
        return false;
    }
    return true;
}

} // namespace

std::string SetAsideName(const std::string& path)
{
    const std::string base = StampedBase(path);
    for (int n = 1; n < kMaxSuffix; ++n)
        if (!Taken(Candidate(base, n)))
            return Candidate(base, n);
    return Candidate(base, kMaxSuffix);
}

bool KeepCopyAside(const std::string& path, std::string& aside, std::string& reason)
{
    const std::string base = StampedBase(path);
    bool linking = true;
    int n = 1;
    while (n <= kMaxSuffix) {
        const std::string name = Candidate(base, n);
        int error = 0;
        if (linking ? LinkFile(path.c_str(), name.c_str()) : CopyInto(path, name, error)) {
            aside = name;
            return true;
        }
        if (linking) {
            error = errno;
            if (NoLinksHere(error)) {
                // The same name again, as a copy.
                linking = false;
                continue;
            }
        }
        if (error != EEXIST) {
            reason = OsErrorText(error);
            return false;
        }
        ++n;
    }
    reason = OsErrorText(EEXIST);
    return false;
}

bool MoveAside(const std::string& path, std::string& aside, std::string& reason)
{
    const std::string base = StampedBase(path);
    for (int n = 1; n <= kMaxSuffix; ++n) {
        const std::string name = Candidate(base, n);
        if (RenameNoReplace(path.c_str(), name.c_str())) {
            aside = name;
            return true;
        }
        if (errno != EEXIST) {
            reason = OsErrorText(errno);
            return false;
        }
    }
    reason = OsErrorText(EEXIST);
    return false;
}

} // namespace detail
