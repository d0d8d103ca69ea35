// Write-then-rename on CFile, so that a failed write or a crash never leaves a half-written file.
#include "persistence/AtomicFile.h"

#include "platform/core/Exceptions.h"
#include "platform/core/File.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace detail {

namespace {

// The file a save really replaces: the target of a symbolic link, so that the link survives.
std::string ResolveTarget(const char* path)
{
    struct stat st {};
    if (::lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        char resolved[PATH_MAX];
        if (::realpath(path, resolved) != nullptr)
            return resolved;
    }
    return path;
}

// Creates an empty, new file "<target>.tmpXXXXXX" (O_EXCL, so an existing file is never reused);
// the kernel applies the umask to its 0644. Empty on failure, with errno set.
std::string CreateTemporary(const std::string& target)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::minstd_rand random { std::random_device {}() };
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target + ".tmp";
        for (int i = 0; i < 6; ++i)
            name += kLetters[pick(random)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return name;
        }
        if (errno != EEXIST)
            return {};
    }
    return {};
}

// Makes the rename itself durable; the file is already complete, so a failure here loses nothing
// that a later save would not restore.
void SyncFolderOf(const std::string& target)
{
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

void RemoveQuietly(const std::string& name)
{
    try {
        CFile::Remove(name.c_str());
    } catch (CFileException* e) {
        e->Delete();
    }
}

} // namespace

bool ReplaceFileContents(const char* path, std::string_view bytes, std::string& reason)
{
    if (bytes.size() > UINT_MAX) {
        reason = std::string(path) + ": text too large";
        return false;
    }
    const std::string target = ResolveTarget(path);
    const std::string temporary = CreateTemporary(target);
    if (temporary.empty()) {
        const int error = errno;
        reason = target + ": cannot create a file beside it (errno " + std::to_string(error) + ")";
        return false;
    }
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)
        && ::chmod(temporary.c_str(), old.st_mode & 07777) != 0) {
        const int error = errno;
        reason = temporary + ": cannot copy the permissions (errno " + std::to_string(error) + ")";
        RemoveQuietly(temporary);
        return false;
    }
    try {
        CFile file(temporary.c_str(), CFile::modeWrite | CFile::shareDenyNone | CFile::typeBinary);
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Flush();
        file.Close();
        CFile::Rename(temporary.c_str(), target.c_str());
    } catch (CFileException* e) {
        reason = e->m_strFileName.str() + ": write failed (errno " + std::to_string(e->m_lOsError) + ")";
        e->Delete();
        RemoveQuietly(temporary);
        return false;
    }
    SyncFolderOf(target);
    return true;
}

} // namespace detail
