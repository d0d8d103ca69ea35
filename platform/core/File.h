// CFile: the framework's binary file on a POSIX file descriptor, with its status record and the
// process-wide fault injection that lets tests make creations, links, writes, flushes and closes fail.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/Exceptions.h"
#include "platform/core/UniqueFd.h"
#include "platform/core/WinTypes.h"

#include <cerrno>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>
#include <sys/types.h>

// What GetStatus reports about a path.
struct CFileStatus {
    std::uint64_t m_size { 0 };
    std::time_t m_mtime { 0 };
    // The FILE_ATTRIBUTE_* bits of GetFileAttributes; every one the platform sets fits in a byte.
    BYTE m_attribute { 0 };
    // The path as it was given: paths are never rewritten. A path that can be inspected at all is
    // shorter than PATH_MAX, so it always fits.
    char m_szFullName[PATH_MAX] {};
};

// Paths are used byte for byte as given. Only '/' separates folders; a backslash is an ordinary
// byte of a name (it is the second byte of many Big5 characters). Failures are reported as
// CFileException with the cause, the errno value and the path concerned.
class CFile {
public:
    enum OpenFlags : UINT {
        modeRead = 0x0,
        modeWrite = 0x1,
        modeReadWrite = 0x2,
        // POSIX has no mandatory share modes: another process opens the file whatever we ask,
        // and advisory locks would bind only programs that take them too, which the XML reader
        // does not. The share flags are therefore accepted and have no effect.
        shareCompat = 0x0,
        shareExclusive = 0x10,
        shareDenyWrite = 0x20,
        shareDenyRead = 0x30,
        shareDenyNone = 0x40,
        // Descriptors are never inherited by programs the process starts, with or without this flag:
        // an inherited descriptor would keep a file open behind the library's back.
        modeNoInherit = 0x80,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        // Files hold bytes; there is no text translation, so both type flags have no effect.
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    enum SeekPosition : UINT { begin = 0x0, current = 0x1, end = 0x2 };

    CFile() = default;
    // Opens the file or throws the CFileException that Open would have filled.
    CFile(LPCTSTR fileName, UINT openFlags);
    CFile(CFile&& other) noexcept;
    CFile& operator=(CFile&& other) noexcept;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;
    // Closes an open file; a close error is lost here, so writers call Close themselves.
    ~CFile();

    // Opens fileName; a file that is already open is abandoned first (as by Abort). modeCreate
    // creates the file and empties an existing one unless modeNoTruncate is given. A folder is
    // never opened (accessDenied); a missing folder on the path is badPath, a missing file in an
    // existing folder fileNotFound. On failure error, when given, receives the cause, the errno
    // value and fileName, and the result is FALSE.
    BOOL Open(LPCTSTR fileName, UINT openFlags, CFileException* error = nullptr);

    // Reads up to count bytes from the current position; fewer only at the end of the file.
    UINT Read(void* buffer, UINT count);
    // Writes all count bytes, resuming after short writes and interruptions.
    void Write(const void* buffer, UINT count);
    // Forces the written bytes to the storage device (fsync). Nothing to do when closed.
    void Flush();

    // Moves the position relative to begin, current or end; returns the new position.
    std::uint64_t Seek(std::int64_t offset, UINT from);
    void SeekToBegin() { Seek(0, begin); }
    std::uint64_t SeekToEnd() { return Seek(0, end); }
    std::uint64_t GetLength() const;
    // Cuts or extends the file (with zero bytes) to newLength and, as the framework does, moves the
    // position there, so that a following Write appends instead of leaving a gap.
    void SetLength(std::uint64_t newLength);
    std::uint64_t GetPosition() const;

    // Closes the file, throwing when the system reports a failure (data may not have reached the
    // file); the file counts as closed either way. Nothing to do when closed.
    void Close();
    // Closes the file ignoring any failure, for clean-up after an error.
    void Abort();

    // The path given to Open, empty when closed.
    CString GetFilePath() const { return m_strFileName; }
    BOOL IsOpen() const { return m_hFile >= 0 ? TRUE : FALSE; }

    // Renames oldName to newName, replacing an existing newName in one step (so a reader sees either
    // the old or the new file, never none). Throws on failure.
    static void Rename(LPCTSTR oldName, LPCTSTR newName);
    // Deletes a file (never a folder). Throws on failure.
    static void Remove(LPCTSTR fileName);
    // Fills status for a path; FALSE when the path cannot be inspected (status is then unchanged).
    static BOOL GetStatus(LPCTSTR fileName, CFileStatus& status);

private:
    [[noreturn]] void ThrowLastError(int osError) const;
    void RequireOpen() const;

    int m_hFile { -1 };
    CString m_strFileName;
};

namespace detail {

// Failures injected into the system calls of every CFile in the process and of the file functions
// below, for tests of the callers' error paths (a save that meets a full disk or a folder it may not
// write, a short write, a failing flush). Each count is used up by one system call: the next
// failWrites write calls fail with writeError (EINTR is retried as a real interruption would be);
// after those, the next shortWrites write calls transfer at most shortWriteBytes; the next
// failFlushes fsync calls fail with flushError; the next failCloses close calls close the descriptor
// and then report closeError; the next failCreates creations (CFile::Open with modeCreate,
// CreateNewFile) fail with createError, as a folder the process may not write refuses them whatever
// the user (permission bits do not bind root); the next failLinks LinkFile calls fail with
// linkError. Abort and the destructor do not use them.
struct FileFaults {
    int failWrites { 0 };
    int writeError { EIO };
    int shortWrites { 0 };
    std::size_t shortWriteBytes { 1 };
    int failFlushes { 0 };
    int flushError { EIO };
    int failCloses { 0 };
    int closeError { EIO };
    int failCreates { 0 };
    int createError { EACCES };
    int failLinks { 0 };
    int linkError { EPERM };
};

// Replaces the faults in force for the whole process; FileFaults{} removes them.
void SetFileFaults(const FileFaults& faults);
// The faults not yet used up.
FileFaults PendingFileFaults();

// Puts faults in force for its lifetime and removes whatever is left of them when it ends.
class ScopedFileFaults {
public:
    explicit ScopedFileFaults(const FileFaults& faults) { SetFileFaults(faults); }
    ~ScopedFileFaults() { SetFileFaults(FileFaults {}); }
    ScopedFileFaults(const ScopedFileFaults&) = delete;
    ScopedFileFaults& operator=(const ScopedFileFaults&) = delete;
};

// Creates path as a new file (an existing one is never reused: EEXIST) open for writing, with mode
// less the umask; the creation faults apply. Holds nothing, with errno set, on failure.
UniqueFd CreateNewFile(const char* path, mode_t mode);

// Makes newPath a second name of the file at oldPath (a hard link; newPath must not exist); the
// link faults apply. False with errno set on failure.
bool LinkFile(const char* oldPath, const char* newPath);

// Writes every byte to fd, going on after interruptions and partial writes. False with errno set
// (ENOSPC for a write that takes nothing) on failure.
bool WriteAll(int fd, std::string_view bytes);

// Renames from to to unless to exists (then false with EEXIST), atomically: a file system without
// the no-replace rename gets a hard link and the removal of the old name instead. False with errno
// set on failure.
bool RenameNoReplace(const char* from, const char* to);

// The folder part of a path: what comes before its last '/' (which is never the second byte of a
// Big5 or GBK character), "." for a bare name, "/" for a name in the root.
std::string FolderOf(const char* path);

// The system's text for an errno value ("No space left on device"), in English whatever the locale,
// so that it is the same ASCII bytes in every code page.
std::string OsErrorText(int osError);

} // namespace detail
