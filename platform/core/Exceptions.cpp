// The framework's exceptions: reasons as text and the throw helpers.
#include "platform/core/Exceptions.h"

#include <cerrno>
#include <cstring>

// Gets its text from the virtual Reason, so a derived class changes the message by overriding that
// alone. The result tells whether a reason exists, even when buffer is null or the text was cut
// short.
BOOL CException::GetErrorMessage(char* buffer, UINT maxLength) const
{
    const CString reason = Reason();
    if (buffer && maxLength > 0) {
        // One byte is kept for the terminator: with maxLength 8, "out of memory" becomes "out of
        // ". The check for zero above keeps maxLength - 1 from wrapping round.
        const std::size_t n = std::min<std::size_t>(reason.str().size(), maxLength - 1);
        std::memcpy(buffer, reason.GetString(), n);
        buffer[n] = '\0';
    }
    return reason.IsEmpty() ? FALSE : TRUE;
}

CString COleException::Reason() const
{
    CString text;
    text.Format("operation failed with result 0x%08X", static_cast<unsigned>(m_sc));
    return text;
}

// Sees the errno value alone, so ENOENT is fileNotFound here; CauseFor in File.cpp checks the
// folder first and gives badPath when that is missing.
int CFileException::OsErrorToException(LONG osError)
{
    switch (osError) {
    case 0: return none;
    case ENOENT: return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP: return badPath;
    case EMFILE:
    case ENFILE: return tooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EEXIST: return accessDenied;
    case EBADF: return invalidFile;
    case ESPIPE:
    case EINVAL: return badSeek;
    case EIO: return hardIO;
    case ETXTBSY:
    case EBUSY: return sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return diskFull;
    default: return genericException;
    }
}

CString CFileException::Reason() const
{
    // Indexed by Cause, so the texts must stay in the enum's order: diskFull is 13 and picks "disk
    // full".
    static constexpr const char* kCauses[] = {
        "no error", "unspecified error", "file not found", "bad path", "too many open files",
        "access denied", "invalid file", "cannot remove the current folder", "folder full",
        "bad seek", "hardware I/O error", "sharing violation", "lock violation", "disk full",
        "end of file",
    };
    // m_cause is a public int that can hold a value outside the enum; such a value reads as
    // "unspecified error" instead of indexing past the table.
    const char* cause = (m_cause >= 0 && m_cause <= endOfFile) ? kCauses[m_cause] : kCauses[genericException];
    CString text;
    // The default of -1, like 0, means there is no system error to describe, so the text ends
    // after the cause.
    if (m_lOsError > 0) {
        char buffer[256];
        // The GNU strerror_r returns the text, which need not be in the buffer.
        text.Format("%s: %s (%s)", m_strFileName.GetString(), cause, strerror_r(m_lOsError, buffer, sizeof buffer));
    } else {
        text.Format("%s: %s", m_strFileName.GetString(), cause);
    }
    return text;
}

// The framework's ownership rule: the thrower allocates, the catcher calls Delete().
void AfxThrowMemoryException() { throw new CMemoryException; }
void AfxThrowInvalidArgException() { throw new CInvalidArgException; }
void AfxThrowNotSupportedException() { throw new CNotSupportedException; }
void AfxThrowResourceException() { throw new CResourceException; }
void AfxThrowOleException(HRESULT sc) { throw new COleException(sc); }
void AfxThrowFileException(int cause, LONG osError, const char* fileName)
{
    throw new CFileException(cause, osError, fileName);
}
