// Write-then-rename on CFile, so that a failed write or a crash never leaves a half-written file.
#include "platform/core/AtomicWrite.h"

#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/core/UniqueFd.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace detail {

namespace {

struct Temporary {
    std::string name;
    // Open, holding the lock that tells a write in progress from one cut off.
    UniqueFd fd;
};

bool IsRandomLetter(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

// Creates an empty, new file "<target>.tmpXXXXXX" (O_EXCL, so an existing file is never reused)
// and locks it; the kernel applies the umask to mode. A cleanup may remove the file between its
// creation and the lock; the lock then holds a file without a name, and a new one is made. Nothing
// held on failure, with errno set.
Temporary CreateTemporary(const std::string& target, mode_t mode)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::minstd_rand random { std::random_device {}() };
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target + std::string(kTemporaryTag);
        for (std::size_t i = 0; i < kTemporaryLetters; ++i)
            name += kLetters[pick(random)];
        UniqueFd fd = CreateNewFile(name.c_str(), mode);
        if (!fd) {
            if (errno != EEXIST)
                return {};
            continue;
        }
        int rc = 0;
        do
            rc = ::flock(fd.Get(), LOCK_EX);
        while (rc != 0 && errno == EINTR);
        struct stat st {};
        if (rc != 0 || ::fstat(fd.Get(), &st) != 0)
            return {};
        if (st.st_nlink > 0)
            return Temporary { std::move(name), std::move(fd) };
    }
    errno = EEXIST;
    return {};
}

// Makes the rename itself durable; the file is already complete, so a failure here loses nothing
// that a later write would not restore.
void SyncFolder(const std::string& folder)
{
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

// The failure's report: the temporary file goes, reason and errno name the cause.
bool Fail(const Temporary& temporary, int osError, std::string& reason)
{
    reason = OsErrorText(osError);
    RemoveQuietly(temporary.name);
    errno = osError;
    return false;
}

} // namespace

std::string ReplacedFile(const char* path)
{
    struct stat st {};
    if (::lstat(path, &st) == 0 && S_ISLNK(st.st_mode)) {
        const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path, nullptr), &std::free);
        if (resolved)
            return resolved.get();
    }
    return path;
}

bool HasTemporarySuffix(std::string_view name)
{
    if (name.size() < kTemporaryTag.size() + kTemporaryLetters)
        return false;
    const std::string_view random = name.substr(name.size() - kTemporaryLetters);
    for (const char ch : random)
        if (!IsRandomLetter(ch))
            return false;
    return name.substr(0, name.size() - kTemporaryLetters).ends_with(kTemporaryTag);
}

bool WriteFileAtomically(const char* path, std::string_view bytes, std::string& reason,
                         const AtomicWriteOptions& options)
{
    if (bytes.size() > UINT_MAX) {
        reason = "the text is too large to write (" + std::to_string(bytes.size()) + " bytes)";
        errno = EFBIG;
        return false;
    }
    const std::string target = ReplacedFile(path);
    const Temporary temporary = CreateTemporary(target, options.newFileMode);
    if (!temporary.fd) {
        const int osError = errno;
        reason = OsErrorText(osError);
        errno = osError;
        return false;
    }
    struct stat old {};
    if (options.existing == ExistingFile::Replace && ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode)
        && ::fchmod(temporary.fd.Get(), old.st_mode & 07777) != 0)
        return Fail(temporary, errno, reason);
    try {
        CFile file(temporary.name.c_str(), CFile::modeWrite | CFile::shareDenyNone | CFile::typeBinary);
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Flush();
        file.Close();
        if (options.existing == ExistingFile::Replace)
            CFile::Rename(temporary.name.c_str(), target.c_str());
        else if (!RenameNoReplace(temporary.name.c_str(), target.c_str()))
            return Fail(temporary, errno, reason);
    } catch (CFileException* e) {
        const int osError = static_cast<int>(e->m_lOsError);
        e->Delete();
        return Fail(temporary, osError, reason);
    }
    SyncFolder(FolderOf(target.c_str()));
    return true;
}

} // namespace detail
