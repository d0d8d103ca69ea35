// CFileFind on opendir/readdir with the framework's '*' and '?' wildcards.
#include "platform/core/FileFind.h"

#include "platform/core/Mbcs.h"

#include <algorithm>
#include <dirent.h>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <sys/stat.h>

namespace {

// Whether the character at name[n] equals the one at pattern[p]; lengths are those of CharLength.
bool SameCharacter(std::string_view pattern, std::size_t p, std::size_t patternLength, std::string_view name,
    std::size_t n, std::size_t nameLength)
{
    return patternLength == nameLength && pattern.compare(p, patternLength, name, n, nameLength) == 0;
}

// '*' and '?' only; the usual single-star backtracking, stepping by character. Once the name is
// used up, the pattern must have nothing but stars left.
bool MatchCharacters(std::string_view pattern, std::string_view name)
{
    const std::size_t pEnd = pattern.size();
    const std::size_t nEnd = name.size();
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < nEnd) {
        if (p < pEnd && pattern[p] == '*') {
            starP = ++p;
            starN = n;
            continue;
        }
        const std::size_t nLength = detail::CharLength(name.data(), n, nEnd);
        if (p < pEnd) {
            const std::size_t pLength = detail::CharLength(pattern.data(), p, pEnd);
            if (pattern[p] == '?' || SameCharacter(pattern, p, pLength, name, n, nLength)) {
                p += pLength;
                n += nLength;
                continue;
            }
        }
        if (starP == std::string_view::npos)
            return false;
        // Let the last star take one more character and try the rest of the pattern again from there.
        starN += detail::CharLength(name.data(), starN, nEnd);
        n = starN;
        p = starP;
    }
    return pattern.find_first_not_of('*', p) == std::string_view::npos;
}

} // namespace

bool detail::WildcardMatch(const char* pattern, const char* name)
{
    const std::string_view p(pattern ? pattern : "");
    const std::string_view n(name ? name : "");
    if (MatchCharacters(p, n))
        return true;
    // The framework's rule for a trailing ".*": an extension of any length, none included.
    return p.size() >= 2 && p.ends_with(".*") && MatchCharacters(p.substr(0, p.size() - 2), n);
}

BOOL CFileFind::FindFile(LPCTSTR pattern)
{
    Close();
    const std::string_view text(pattern ? pattern : "*");
    // '/' is never the second byte of a Big5 or GBK character, so a byte search finds the folder part.
    const std::size_t slash = text.rfind('/');
    std::string folder = ".";
    std::string_view namePattern = text;
    if (slash != std::string_view::npos) {
        m_strRoot = slash == 0 ? std::string_view("/") : text.substr(0, slash);
        folder = m_strRoot.str();
        namePattern = text.substr(slash + 1);
    }
    if (namePattern.empty())
        return FALSE;
    // A folder has no length of its own, as in the framework's find data.
    const auto add = [this](CString name, const struct stat& st) {
        const bool isDirectory = S_ISDIR(st.st_mode);
        m_matches.push_back({ std::move(name), isDirectory ? 0 : static_cast<std::uint64_t>(st.st_size), isDirectory });
    };

    // Neither wildcard can be the second byte of a double-byte character either.
    if (namePattern.find_first_of("*?") == std::string_view::npos) {
        struct stat st {};
        if (::stat(std::string(text).c_str(), &st) != 0)
            return FALSE;
        add(CString(namePattern), st);
        return TRUE;
    }

    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir)
        return FALSE;
    const std::string namePatternText(namePattern);
    while (const dirent* d = ::readdir(dir.get())) {
        if (!detail::WildcardMatch(namePatternText.c_str(), d->d_name))
            continue;
        // As with a name without wildcards, what cannot be inspected (a link whose target is gone,
        // a file removed meanwhile) is not found.
        struct stat st {};
        if (::fstatat(::dirfd(dir.get()), d->d_name, &st, 0) != 0)
            continue;
        add(CString(d->d_name), st);
    }
    std::sort(m_matches.begin(), m_matches.end(), [](const Match& a, const Match& b) { return a.name < b.name; });
    return m_matches.empty() ? FALSE : TRUE;
}

BOOL CFileFind::FindNextFile()
{
    if (m_next >= m_matches.size())
        return FALSE;
    ++m_next;
    return m_next < m_matches.size() ? TRUE : FALSE;
}

void CFileFind::Close()
{
    m_strRoot.Empty();
    m_matches.clear();
    m_next = 0;
}

const CFileFind::Match* CFileFind::Current() const { return m_next == 0 ? nullptr : &m_matches[m_next - 1]; }

CString CFileFind::GetFileName() const
{
    const Match* match = Current();
    return match ? match->name : CString();
}

CString CFileFind::GetFilePath() const
{
    const Match* match = Current();
    if (!match)
        return CString();
    if (m_strRoot.IsEmpty())
        return match->name;
    return m_strRoot == "/" ? m_strRoot + match->name : m_strRoot + "/" + match->name;
}

CString CFileFind::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

std::uint64_t CFileFind::GetLength() const
{
    const Match* match = Current();
    return match ? match->length : 0;
}

BOOL CFileFind::IsDirectory() const
{
    const Match* match = Current();
    return match && match->isDirectory ? TRUE : FALSE;
}

BOOL CFileFind::IsDots() const
{
    const Match* match = Current();
    return match && match->isDirectory && (match->name == "." || match->name == "..") ? TRUE : FALSE;
}
