// Write-then-rename on CFile, so that a failed write or a crash never leaves a half-written file,
// and the removal of what saves cut off by a crash left behind.
#include "xml/AtomicFile.h"

#include "platform/core/Exceptions.h"
#include "platform/core/File.h"
#include "platform/core/UniqueFd.h"
#include "xml/AlertLog.h"
#include "xml/FileErrors.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace detail {

namespace {

constexpr std::string_view kTemporaryTag = ".tmp";
constexpr std::size_t kRandomLetters = 6;

struct DirClose {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

struct Temporary {
    std::string name;
    // Open, holding the lock that tells a save in progress from one cut off.
    UniqueFd fd;
};

bool IsRandomLetter(char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9');
}

// Creates an empty, new file "<target>.tmpXXXXXX" (O_EXCL, so an existing file is never reused)
// and locks it; the kernel applies the umask to its 0644. A cleanup of another save may remove the
// file between its creation and the lock; the lock then holds a file without a name, and a new one
// is made. Nothing held on failure, with errno set.
Temporary CreateTemporary(const std::string& target)
{
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::minstd_rand random { std::random_device {}() };
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = target + std::string(kTemporaryTag);
        for (std::size_t i = 0; i < kRandomLetters; ++i)
            name += kLetters[pick(random)];
        UniqueFd fd = CreateNewFile(name.c_str(), 0644);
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
// that a later save would not restore.
void SyncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string FolderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

void RemoveQuietly(const std::string& name)
{
    try {
        CFile::Remove(name.c_str());
    } catch (CFileException* e) {
        e->Delete();
    }
}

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

bool IsTemporaryName(std::string_view name)
{
    constexpr std::string_view kXml = ".xml";
    if (name.size() <= kXml.size() + kTemporaryTag.size() + kRandomLetters)
        return false;
    const std::string_view random = name.substr(name.size() - kRandomLetters);
    for (const char ch : random)
        if (!IsRandomLetter(ch))
            return false;
    const std::string_view stem = name.substr(0, name.size() - kRandomLetters);
    return stem.ends_with(kTemporaryTag) && stem.substr(0, stem.size() - kTemporaryTag.size()).ends_with(kXml);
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
    if (bytes.size() > UINT_MAX) {
        reason = "the text is too large to write (" + std::to_string(bytes.size()) + " bytes)";
        return false;
    }
    const std::string target = ReplacedFile(path);
    const std::string folder = FolderOf(target);
    // What a save cut off left may be as large as the file: room for this one.
    RemoveStaleTemporaries(folder);
    const Temporary temporary = CreateTemporary(target);
    if (!temporary.fd) {
        reason = OsErrorText(errno);
        return false;
    }
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(temporary.fd.Get(), old.st_mode & 07777) != 0) {
        reason = OsErrorText(errno);
        RemoveQuietly(temporary.name);
        return false;
    }
    try {
        CFile file(temporary.name.c_str(), CFile::modeWrite | CFile::shareDenyNone | CFile::typeBinary);
        file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
        file.Flush();
        file.Close();
        CFile::Rename(temporary.name.c_str(), target.c_str());
    } catch (CFileException* e) {
        reason = OsErrorText(static_cast<int>(e->m_lOsError));
        e->Delete();
        RemoveQuietly(temporary.name);
        return false;
    }
    SyncFolder(folder);
    return true;
}

} // namespace detail
