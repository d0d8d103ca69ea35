// The framework's exceptions. As in the framework they are thrown as pointers to heap objects
// and the catcher calls Delete(): `catch (CException* e) { e->Delete(); }`.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

class CException {
public:
    virtual ~CException() = default;
    // Frees an exception that was thrown; the only way a catcher should dispose of one.
    void Delete() { delete this; }
    // The reason as text; FALSE when there is none.
    virtual BOOL GetErrorMessage(char* buffer, UINT maxLength) const;

protected:
    CException() = default;
    CException(const CException&) = default;
    CException& operator=(const CException&) = default;
    virtual CString Reason() const { return CString(); }
};

class CMemoryException : public CException {
protected:
    CString Reason() const override { return "out of memory"; }
};

class CInvalidArgException : public CException {
protected:
    CString Reason() const override { return "invalid argument"; }
};

class CNotSupportedException : public CException {
protected:
    CString Reason() const override { return "not supported"; }
};

class CResourceException : public CException {
protected:
    CString Reason() const override { return "resource not found"; }
};

class COleException : public CException {
public:
    explicit COleException(HRESULT sc) : m_sc(sc) {}
    HRESULT m_sc { S_OK };

protected:
    CString Reason() const override;
};

class CFileException : public CException {
public:
    enum Cause {
        none,
        genericException,
        fileNotFound,
        badPath,
        tooManyOpenFiles,
        accessDenied,
        invalidFile,
        removeCurrentDir,
        directoryFull,
        badSeek,
        hardIO,
        sharingViolation,
        lockViolation,
        diskFull,
        endOfFile,
    };

    CFileException(int cause = none, LONG osError = -1, const char* fileName = nullptr)
        : m_cause(cause), m_lOsError(osError), m_strFileName(fileName) {}

    // The cause that an errno value stands for.
    static int OsErrorToException(LONG osError);

    int m_cause { none };
    LONG m_lOsError { -1 };
    CString m_strFileName;

protected:
    CString Reason() const override;
};

[[noreturn]] void AfxThrowMemoryException();
[[noreturn]] void AfxThrowInvalidArgException();
[[noreturn]] void AfxThrowNotSupportedException();
[[noreturn]] void AfxThrowResourceException();
[[noreturn]] void AfxThrowOleException(HRESULT sc);
[[noreturn]] void AfxThrowFileException(int cause, LONG osError = -1, const char* fileName = nullptr);
