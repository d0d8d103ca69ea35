// CFile on POSIX descriptors, and the fault injection that its system calls consult.
#include "platform/core/File.h"

#include "platform/core/FileAttributes.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <locale.h>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

std::mutex g_faultsMutex;
detail::FileFaults g_faults;
// Lets the system calls skip the mutex while no test has put faults in force.
std::atomic<bool> g_faultsArmed { false };

bool Armed(const detail::FileFaults& faults)
{
    return faults.failWrites > 0 || faults.shortWrites > 0 || faults.failFlushes > 0 || faults.failCloses > 0
        || faults.failCreates > 0 || faults.failLinks > 0;
}

// Uses up one fault of a kind: its errno value, or 0 when none is left.
int TakeFault(int detail::FileFaults::*count, int detail::FileFaults::*error)
{
    if (!g_faultsArmed.load(std::memory_order_acquire))
        return 0;
    const std::lock_guard lock(g_faultsMutex);
    if (g_faults.*count <= 0)
        return 0;
    --(g_faults.*count);
    g_faultsArmed.store(Armed(g_faults), std::memory_order_release);
    return g_faults.*error;
}

// Before one write call: the errno value it is to fail with (0 for none); limit is lowered for an
// injected short write.
int TakeWriteFault(std::size_t& limit)
{
    if (const int error = TakeFault(&detail::FileFaults::failWrites, &detail::FileFaults::writeError))
        return error;
    if (!g_faultsArmed.load(std::memory_order_acquire))
        return 0;
    const std::lock_guard lock(g_faultsMutex);
    if (g_faults.shortWrites > 0) {
        --g_faults.shortWrites;
        limit = std::min(limit, std::max<std::size_t>(g_faults.shortWriteBytes, 1));
        g_faultsArmed.store(Armed(g_faults), std::memory_order_release);
    }
    return 0;
}

// The cause for an errno value on a path. A missing file and a missing folder both give ENOENT;
// the framework tells them apart, and so do callers that report which one is wrong.
int CauseFor(int osError, const char* path)
{
    if (osError == ENOENT) {
        struct stat st {};
        const std::string folder = detail::FolderOf(path);
        if (*path == '\0' || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
            return CFileException::badPath;
    }
    return CFileException::OsErrorToException(osError);
}

[[noreturn]] void ThrowFor(int osError, const char* path)
{
    AfxThrowFileException(CauseFor(osError, path), osError, path);
}

void Fill(CFileException* error, int cause, int osError, const char* path)
{
    if (!error)
        return;
    error->m_cause = cause;
    error->m_lOsError = osError;
    error->m_strFileName = path;
}

} // namespace

void detail::SetFileFaults(const FileFaults& faults)
{
    const std::lock_guard lock(g_faultsMutex);
    g_faults = faults;
    g_faultsArmed.store(Armed(g_faults), std::memory_order_release);
}

detail::FileFaults detail::PendingFileFaults()
{
    const std::lock_guard lock(g_faultsMutex);
    return g_faults;
}

detail::UniqueFd detail::CreateNewFile(const char* path, mode_t mode)
{
    if (const int injected = TakeFault(&FileFaults::failCreates, &FileFaults::createError)) {
        errno = injected;
        return UniqueFd();
    }
    int fd = -1;
    do
        fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return UniqueFd(fd);
}

bool detail::LinkFile(const char* oldPath, const char* newPath)
{
    if (const int injected = TakeFault(&FileFaults::failLinks, &FileFaults::linkError)) {
        errno = injected;
        return false;
    }
    return ::link(oldPath, newPath) == 0;
}

bool detail::WriteAll(int fd, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool detail::RenameNoReplace(const char* from, const char* to)
{
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    // A link fails on an existing name just as the no-replace rename does.
    if (::link(from, to) != 0)
        return false;
    ::unlink(from);
    return true;
}

std::string detail::FolderOf(const char* path)
{
    const std::string_view text(path);
    const std::size_t slash = text.rfind('/');
    if (slash == std::string_view::npos)
        return ".";
    return slash == 0 ? std::string("/") : std::string(text.substr(0, slash));
}

std::string detail::OsErrorText(int osError)
{
    // strerror follows LC_MESSAGES, whose texts would be in the locale's own encoding.
    static const locale_t english = ::newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    if (english == static_cast<locale_t>(nullptr))
        return "error " + std::to_string(osError);
    return ::strerror_l(osError, english);
}

CFile::CFile(LPCTSTR fileName, UINT openFlags)
{
    CFileException error;
    if (!Open(fileName, openFlags, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, error.m_strFileName);
}

CFile::CFile(CFile&& other) noexcept
    : m_hFile(std::exchange(other.m_hFile, -1))
    , m_strFileName(std::move(other.m_strFileName))
{
    other.m_strFileName.Empty();
}

CFile& CFile::operator=(CFile&& other) noexcept
{
    if (this != &other) {
        Abort();
        m_hFile = std::exchange(other.m_hFile, -1);
        m_strFileName = std::move(other.m_strFileName);
        other.m_strFileName.Empty();
    }
    return *this;
}

CFile::~CFile() { Abort(); }

BOOL CFile::Open(LPCTSTR fileName, UINT openFlags, CFileException* error)
{
    Abort();
    const char* path = fileName ? fileName : "";
    int flags = O_CLOEXEC;
    switch (openFlags & 0x3) {
    case modeRead: flags |= O_RDONLY; break;
    case modeWrite: flags |= O_WRONLY; break;
    case modeReadWrite: flags |= O_RDWR; break;
    default: Fill(error, CFileException::genericException, EINVAL, path); return FALSE;
    }
    if (openFlags & modeCreate) {
        flags |= (openFlags & modeNoTruncate) ? O_CREAT : O_CREAT | O_TRUNC;
        if (const int injected = TakeFault(&detail::FileFaults::failCreates, &detail::FileFaults::createError)) {
            Fill(error, CauseFor(injected, path), injected, path);
            return FALSE;
        }
    }

    int fd = -1;
    do
        fd = ::open(path, flags, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int osError = errno;
        Fill(error, CauseFor(osError, path), osError, path);
        return FALSE;
    }
    // A folder opens for reading on POSIX; as a file it is as unusable as on Windows, which refuses it.
    struct stat st {};
    const int statError = ::fstat(fd, &st) != 0 ? errno : (S_ISDIR(st.st_mode) ? EISDIR : 0);
    if (statError != 0) {
        ::close(fd);
        Fill(error, CauseFor(statError, path), statError, path);
        return FALSE;
    }
    m_hFile = fd;
    m_strFileName = path;
    return TRUE;
}

UINT CFile::Read(void* buffer, UINT count)
{
    RequireOpen();
    char* const bytes = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::read(m_hFile, bytes + done, count - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            ThrowLastError(errno);
        }
        if (n == 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<UINT>(done);
}

void CFile::Write(const void* buffer, UINT count)
{
    RequireOpen();
    const char* bytes = static_cast<const char*>(buffer);
    std::size_t left = count;
    while (left > 0) {
        std::size_t chunk = left;
        const int injected = TakeWriteFault(chunk);
        const ssize_t n = injected != 0 ? -1 : ::write(m_hFile, bytes, chunk);
        const int osError = injected != 0 ? injected : errno;
        if (n < 0) {
            if (osError == EINTR)
                continue;
            ThrowLastError(osError);
        }
        // A write that makes no progress would never finish; the device has no room left.
        if (n == 0)
            ThrowLastError(ENOSPC);
        bytes += n;
        left -= static_cast<std::size_t>(n);
    }
}

void CFile::Flush()
{
    if (m_hFile < 0)
        return;
    int osError = TakeFault(&detail::FileFaults::failFlushes, &detail::FileFaults::flushError);
    if (osError == 0) {
        int rc = 0;
        do
            rc = ::fsync(m_hFile);
        while (rc != 0 && errno == EINTR);
        // EINVAL and EROFS mean a device or pipe that cannot be synchronised: its bytes have already
        // gone wherever they go, so there is nothing to report.
        if (rc != 0 && errno != EINVAL && errno != EROFS)
            osError = errno;
    }
    if (osError != 0)
        ThrowLastError(osError);
}

std::uint64_t CFile::Seek(std::int64_t offset, UINT from)
{
    RequireOpen();
    int whence = SEEK_SET;
    switch (from) {
    case begin: whence = SEEK_SET; break;
    case current: whence = SEEK_CUR; break;
    case end: whence = SEEK_END; break;
    default: ThrowLastError(EINVAL);
    }
    const off_t position = ::lseek(m_hFile, static_cast<off_t>(offset), whence);
    if (position < 0)
        ThrowLastError(errno);
    return static_cast<std::uint64_t>(position);
}

std::uint64_t CFile::GetLength() const
{
    RequireOpen();
    struct stat st {};
    if (::fstat(m_hFile, &st) != 0)
        ThrowLastError(errno);
    return static_cast<std::uint64_t>(st.st_size);
}

void CFile::SetLength(std::uint64_t newLength)
{
    RequireOpen();
    if (newLength > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()))
        ThrowLastError(EFBIG);
    int rc = 0;
    do
        rc = ::ftruncate(m_hFile, static_cast<off_t>(newLength));
    while (rc != 0 && errno == EINTR);
    if (rc != 0)
        ThrowLastError(errno);
    Seek(static_cast<std::int64_t>(newLength), begin);
}

std::uint64_t CFile::GetPosition() const
{
    RequireOpen();
    const off_t position = ::lseek(m_hFile, 0, SEEK_CUR);
    if (position < 0)
        ThrowLastError(errno);
    return static_cast<std::uint64_t>(position);
}

void CFile::Close()
{
    if (m_hFile < 0)
        return;
    const int fd = std::exchange(m_hFile, -1);
    const CString path = std::exchange(m_strFileName, CString());
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    int osError = ::close(fd) == 0 ? 0 : errno;
    if (osError == 0)
        osError = TakeFault(&detail::FileFaults::failCloses, &detail::FileFaults::closeError);
    if (osError != 0)
        ThrowFor(osError, path);
}

void CFile::Abort()
{
    if (m_hFile >= 0)
        ::close(std::exchange(m_hFile, -1));
    m_strFileName.Empty();
}

void CFile::Rename(LPCTSTR oldName, LPCTSTR newName)
{
    const char* from = oldName ? oldName : "";
    const char* to = newName ? newName : "";
    if (::rename(from, to) == 0)
        return;
    const int osError = errno;
    // With the old file present, a missing path is on the new name's side: name that one.
    struct stat st {};
    if (osError == ENOENT && *from != '\0' && ::lstat(from, &st) == 0)
        ThrowFor(osError, to);
    ThrowFor(osError, from);
}

void CFile::Remove(LPCTSTR fileName)
{
    const char* path = fileName ? fileName : "";
    if (::unlink(path) != 0)
        ThrowFor(errno, path);
}

BOOL CFile::GetStatus(LPCTSTR fileName, CFileStatus& status)
{
    struct stat st {};
    if (!fileName || ::stat(fileName, &st) != 0)
        return FALSE;
    const std::size_t length = std::strlen(fileName);
    if (length >= sizeof(status.m_szFullName))
        return FALSE;
    const bool isDirectory = S_ISDIR(st.st_mode);
    // A folder has no length of its own, as on Windows.
    status.m_size = isDirectory ? 0 : static_cast<std::uint64_t>(st.st_size);
    status.m_mtime = st.st_mtime;
    status.m_attribute = static_cast<BYTE>(detail::FileAttributesOf(fileName, isDirectory));
    std::memcpy(status.m_szFullName, fileName, length + 1);
    return TRUE;
}

void CFile::ThrowLastError(int osError) const { ThrowFor(osError, m_strFileName); }

void CFile::RequireOpen() const
{
    if (m_hFile < 0)
        AfxThrowFileException(CFileException::invalidFile, EBADF, m_strFileName);
}
