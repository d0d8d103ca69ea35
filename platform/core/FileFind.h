// CFileFind: the framework's search of a folder for names that match a wildcard pattern.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <cstdint>
#include <vector>

// The pattern is a path whose last component may hold '*' (any run of characters, none included)
// and '?' (exactly one character); the folder part is taken literally. A last component without
// wildcards finds exactly that file or folder. Matching is by character in the process code page,
// so '?' matches one double-byte character and a pattern byte never matches the second byte of one;
// it is case-sensitive, as POSIX names are. A trailing ".*" also matches names without an extension,
// so the framework's "*.*" matches every name. Nothing is excluded: hidden names match, and "." and
// ".." match a pattern that matches them (as "*" does). Symbolic links are followed, and a name
// that cannot be inspected (a link whose target is gone) is not found. Matches are visited in byte
// order of their names.
class CFileFind {
public:
    // Starts a search, ending any earlier one; non-zero when anything matches. No match is current
    // until the first FindNextFile.
    BOOL FindFile(LPCTSTR pattern = "*");
    // Makes the next match current. Non-zero while more matches follow it; 0 when it is the last
    // one, or when there was no match left to make current (the last one then stays current).
    BOOL FindNextFile();
    // Ends the search.
    void Close();

    // About the current match; empty (0, FALSE) when there is none.
    CString GetFileName() const;
    // The folder part of the pattern followed by the name; just the name for a pattern without one.
    CString GetFilePath() const;
    // The name without its extension (the text from its last '.').
    CString GetFileTitle() const;
    // The folder part of the pattern as given, without the final '/' (but "/" for the root folder);
    // empty for a pattern without one.
    CString GetRoot() const { return m_strRoot; }
    // 0 for a folder.
    std::uint64_t GetLength() const;
    BOOL IsDirectory() const;
    // A folder named "." or "..".
    BOOL IsDots() const;

private:
    struct Match {
        CString name;
        std::uint64_t length { 0 };
        bool isDirectory { false };
    };

    const Match* Current() const;

    CString m_strRoot;
    std::vector<Match> m_matches;
    // The match after the current one; 0 before the first FindNextFile.
    std::size_t m_next { 0 };
};

namespace detail {

// Whether name matches a pattern of literal characters, '*' and '?' (the rules above).
bool WildcardMatch(const char* pattern, const char* name);

} // namespace detail
