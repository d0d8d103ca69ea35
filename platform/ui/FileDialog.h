// CFileDialog: the file-open and file-save dialog, with the OPENFILENAME fields callers fill in
// before DoModal; shown as a Qt file dialog, or answered by a test's handler.
#pragma once

#include "platform/core/CString.h"
#include "platform/ui/WinMessages.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CWnd;

// OPENFILENAME flags.
inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// The longest path the dialog hands back, terminator included.
inline constexpr int MAX_PATH = 260;

struct OPENFILENAME {
    DWORD lStructSize { sizeof(OPENFILENAME) };
    HWND hwndOwner {};
    const void* hInstance {};
    // Pairs of (name, pattern) each ending in '\0', the list ending in a second '\0'; a pattern
    // holds one or more wildcards separated by ';'.
    LPCTSTR lpstrFilter {};
    LPTSTR lpstrCustomFilter {};
    DWORD nMaxCustFilter {};
    // 1-based index of the filter shown first.
    DWORD nFilterIndex { 1 };
    // In: the initial file name; out: the chosen path.
    LPTSTR lpstrFile {};
    DWORD nMaxFile {};
    LPTSTR lpstrFileTitle {};
    DWORD nMaxFileTitle {};
    LPCTSTR lpstrInitialDir {};
    LPCTSTR lpstrTitle {};
    DWORD Flags {};
    WORD nFileOffset {};
    WORD nFileExtension {};
    LPCTSTR lpstrDefExt {};
    LPARAM lCustData {};
};

class CFileDialog {
public:
    // filter: "name|pattern|name|pattern||" (the trailing "|" optional). defExt (without the
    // dot) is added to a chosen name that has no extension. Flags gain OFN_EXPLORER. Texts in the
    // process code page; the pointers set in m_ofn point into this object.
    explicit CFileDialog(BOOL openFileDialog, LPCTSTR defExt = nullptr, LPCTSTR fileName = nullptr,
                         DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr,
                         CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with the chosen path in m_ofn.lpstrFile, or IDCANCEL (also when no dialog can be
    // shown, or the choice breaks OFN_FILEMUSTEXIST or OFN_PATHMUSTEXIST).
    virtual INT_PTR DoModal();
    // The full path chosen (or given to the constructor); GetFileName its last component,
    // GetFileExt the extension after its last '.'.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileExt() const;

    BOOL IsOpenDialog() const { return m_bOpenFileDialog; }
    // The filter pairs as the constructor read them.
    struct Filter {
        std::string name;
        std::string pattern;
    };
    const std::vector<Filter>& Filters() const { return m_filters; }

    OPENFILENAME m_ofn {};

private:
    BOOL m_bOpenFileDialog {};
    std::string m_strDefExt;
    // '\0'-separated filter pairs with the closing '\0', for m_ofn.lpstrFilter.
    std::string m_strFilter;
    std::vector<Filter> m_filters;
    std::array<char, MAX_PATH> m_szFileName {};
    std::array<char, MAX_PATH> m_szFileTitle {};
};

namespace detail {
// Answers the dialog in place of the user: returns IDOK with chosenPath (process code page) or
// IDCANCEL; the dialog's checks and default extension apply to the answer as to the user's. An
// empty handler restores the real dialog. Returns the handler it replaces.
using FileDialogHandler = std::function<int(CFileDialog& dialog, CString& chosenPath)>;
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);
} // namespace detail
