// CFileDialog on QFileDialog: the "name|pattern|" filter read into OPENFILENAME's form and Qt's,
// the initial folder and file, the checks a Win32 file dialog makes before it closes, and the
// handler that answers in tests.
#include "platform/ui/FileDialog.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/WidgetBridge.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace detail {
namespace {

// A function-local static is built on first use, so a handler can be set even from another file's
// static initialiser. The reference lets SetFileDialogHandler and DoModal work on the same object.
FileDialogHandler& Handler()
{
    static FileDialogHandler handler;
    return handler;
}

} // namespace

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler)
{
    // A moved-from std::function holds an unspecified value, so the new handler must be assigned
    // before anything reads the slot again.
    FileDialogHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

} // namespace detail

namespace {

QString ToQt(const std::string& bytes)
{
    // QString::fromStdString reads UTF-8, so bytes in the process code page have to be converted
    // first.
    return QString::fromStdString(ToUtf8(bytes));
}

// "wav Files (*.wav)" for the pair (name, "*.wav"); a name that already ends with its pattern in
// parentheses is shown as it is.
QString QtFilter(const CFileDialog::Filter& filter)
{
    std::string patterns = filter.pattern;
    // Qt separates wildcards with spaces: "*.wav;*.mp3" becomes "*.wav *.mp3". The name's ending
    // is then compared with this spaced form.
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    const std::string suffix = "(" + patterns + ")";
    if (filter.name.size() >= suffix.size() && filter.name.compare(filter.name.size() - suffix.size(), suffix.size(), suffix) == 0)
        return ToQt(filter.name);
    return ToQt(filter.name + " " + suffix);
}

// The last component of a path, after its last '/'.
std::size_t NameStart(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

bool Exists(const std::string& path, bool folder)
{
    // The error_code overloads report a failed lookup as false instead of throwing. With folder
    // false, a directory also counts as existing.
    std::error_code error;
    const std::filesystem::path p(path);
    return folder ? std::filesystem::is_directory(p, error) : std::filesystem::exists(p, error);
}

void CopyBounded(char* out, std::size_t capacity, const std::string& text)
{
    if (out == nullptr || capacity == 0)
        return;
    // One byte is kept for the terminator, so a capacity of 260 holds at most 259 bytes of text
    // and the rest is dropped.
    const std::size_t n = std::min(text.size(), capacity - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

} // namespace

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defExt, LPCTSTR fileName, DWORD flags, LPCTSTR filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog), m_strDefExt(defExt != nullptr ? defExt : "")
{
    // A Big5 trail byte can be 0x7C ('|'), so the filter is split by character, not by byte.
    const std::string text = filter != nullptr ? filter : "";
    std::vector<std::string> parts;
    std::string part;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = detail::CharLength(text.data(), i, text.size());
        if (n == 1 && text[i] == '|') {
            parts.push_back(part);
            part.clear();
        } else {
            part.append(text, i, n);
        }
        i += n;
    }
    // Text after the last '|' is still a part: "a|b" gives a and b, just as "a|b|" does.
    if (!part.empty())
        parts.push_back(part);
    // Parts are taken in twos, so a last name without a pattern is dropped. A pair with both
    // halves empty ends the list.
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].empty() && parts[i + 1].empty())
            break;
        m_filters.push_back(Filter { parts[i], parts[i + 1] });
        // The '\0' must be added as a char; as a string literal it would append nothing. "a|b|" is
        // stored as a, '\0', b, '\0', and the closing '\0' follows after the loop.
        m_strFilter += parts[i] + '\0' + parts[i + 1] + '\0';
    }
    m_strFilter += '\0';

    CopyBounded(m_szFileName.data(), m_szFileName.size(), fileName != nullptr ? fileName : "");
    m_ofn.hwndOwner = parent != nullptr ? parent->m_hWnd : nullptr;
    // The pointer is taken only once m_strFilter is complete, because a later append could move
    // its buffer.
    m_ofn.lpstrFilter = m_filters.empty() ? nullptr : m_strFilter.c_str();
    m_ofn.lpstrFile = m_szFileName.data();
    m_ofn.nMaxFile = static_cast<DWORD>(m_szFileName.size());
    m_ofn.lpstrFileTitle = m_szFileTitle.data();
    m_ofn.nMaxFileTitle = static_cast<DWORD>(m_szFileTitle.size());
    m_ofn.lpstrDefExt = m_strDefExt.empty() ? nullptr : m_strDefExt.c_str();
    m_ofn.Flags = flags | OFN_EXPLORER;
}

INT_PTR CFileDialog::DoModal()
{
    CString chosen;
    int answer = IDCANCEL;
    // The handler is asked first, so it works without a QApplication. With neither of them, answer
    // stays IDCANCEL. The buffers in m_ofn are written only after every check below has passed, so
    // a cancelled call leaves the earlier path in place.
    if (const detail::FileDialogHandler& handler = detail::Handler()) {
        chosen = m_ofn.lpstrFile != nullptr ? m_ofn.lpstrFile : "";
        answer = handler(*this, chosen);
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
        QFileDialog dialog(detail::WidgetOf(m_ofn.hwndOwner));
        dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        dialog.setFileMode(m_bOpenFileDialog && (m_ofn.Flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                                : QFileDialog::AnyFile);
        if (m_ofn.lpstrTitle != nullptr)
            dialog.setWindowTitle(ToQt(m_ofn.lpstrTitle));
        QStringList filters;
        for (const Filter& filter : m_filters)
            filters << QtFilter(filter);
        if (!filters.isEmpty()) {
            dialog.setNameFilters(filters);
            // The maximum is taken before subtracting because DWORD is unsigned and 0 - 1 would
            // wrap. Index 0 therefore picks the first filter, and index 5 with three filters is
            // held to the third.
            const auto index = static_cast<qsizetype>(std::max<DWORD>(m_ofn.nFilterIndex, 1) - 1);
            dialog.selectNameFilter(filters.value(std::min(index, filters.size() - 1)));
        }
        if (!m_strDefExt.empty())
            dialog.setDefaultSuffix(ToQt(m_strDefExt));
        // An initial folder that names a file opens its folder with the file chosen.
        const std::string initial = m_ofn.lpstrInitialDir != nullptr ? m_ofn.lpstrInitialDir : "";
        if (!initial.empty()) {
            const QFileInfo info(ToQt(initial));
            // For a path that is not an existing folder, absolutePath gives its parent folder.
            dialog.setDirectory(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
            if (info.isFile())
                dialog.selectFile(info.fileName());
        }
        if (m_ofn.lpstrFile != nullptr && *m_ofn.lpstrFile != '\0')
            dialog.selectFile(ToQt(m_ofn.lpstrFile));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            chosen = FromUtf8(dialog.selectedFiles().constFirst().toStdString()).c_str();
            answer = IDOK;
        }
    }
    if (answer != IDOK || chosen.IsEmpty())
        return IDCANCEL;

    std::string path = chosen.GetString();
    // The search starts at the name, so a dot in a folder does not count: "/my.dir/tune" with
    // "wav" becomes "/my.dir/tune.wav". This comes before the checks so that they test the final
    // path.
    if (!m_strDefExt.empty() && path.find('.', NameStart(path)) == std::string::npos)
        path += "." + m_strDefExt;
    const std::size_t nameStart = NameStart(path);
    // A bare name has nameStart 0 and no folder to check.
    if ((m_ofn.Flags & OFN_PATHMUSTEXIST) && nameStart > 0 && !Exists(path.substr(0, nameStart), true))
        return IDCANCEL;
    if ((m_ofn.Flags & OFN_FILEMUSTEXIST) && !Exists(path, false))
        return IDCANCEL;
    // A path that does not fit with its terminator is refused rather than cut, since a shortened
    // path would name another file.
    if (path.size() + 1 > m_ofn.nMaxFile)
        return IDCANCEL;
    CopyBounded(m_ofn.lpstrFile, m_ofn.nMaxFile, path);
    CopyBounded(m_ofn.lpstrFileTitle, m_ofn.nMaxFileTitle, path.substr(nameStart));
    const std::size_t dot = path.rfind('.');
    m_ofn.nFileOffset = static_cast<WORD>(nameStart);
    // For "/a/tune.wav" the name starts at 3 and the extension at 8. Without a dot in the name, as
    // in "/a.b/tune", the offset is the path's length, 9, where the terminator stands.
    m_ofn.nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= nameStart ? dot + 1 : path.size());
    return IDOK;
}

CString CFileDialog::GetPathName() const
{
    // Reads through m_ofn, so a buffer the caller has put in lpstrFile is the one used.
    return CString(m_ofn.lpstrFile != nullptr ? m_ofn.lpstrFile : "");
}

CString CFileDialog::GetFileName() const
{
    const std::string path = GetPathName().GetString();
    return CString(path.substr(NameStart(path)).c_str());
}

CString CFileDialog::GetFileExt() const
{
    // Starting from the name keeps a folder's dot from being taken for an extension.
    const std::string name = GetFileName().GetString();
    const std::size_t dot = name.rfind('.');
    return CString(dot == std::string::npos ? "" : name.substr(dot + 1).c_str());
}
