// The "EDIT" window class on a QLineEdit, and CEdit's messages. The line edit holds UTF-16; the
// window's text is kept in the process code page beside it so that what was set reads back exact.
#include "platform/ui/Edit.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/WindowClass.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QValidator>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstring>

namespace {

// Limits and selection offsets count bytes of the process code page, not UTF-16 units: a Chinese
// character is one QChar but two bytes in code page 936 or 950.
std::size_t CodePageBytes(const QString& text)
{
    return FromUtf8(text.toStdString()).size();
}

QString FromBytes(const std::string& bytes)
{
    return QString::fromStdString(ToUtf8(bytes));
}

// The byte offset of a position in text rounded down to a character boundary.
std::size_t CharBoundary(const std::string& text, std::size_t offset)
{
    return detail::CutAtCharacter(text, offset).size();
}

class EditClass;

// An edit is where its keys end: one the line edit does not use goes no further up, so that
// its window's key path does not see it a second time from the parent widget.
class LineEdit final : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        QLineEdit::keyPressEvent(e);
        // Follows the base call, which marks keys it does not use as ignored.
        e->accept();
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        QLineEdit::keyReleaseEvent(e);
        e->accept();
    }
};

// Keeps what the user types within the byte limit (and to digits under ES_NUMBER); text set by
// the program passes untouched.
class LimitValidator final : public QValidator {
public:
    LimitValidator(EditClass& edit, QObject* parent) : QValidator(parent), m_edit(edit) {}
    State validate(QString& input, int& pos) const override;

private:
    EditClass& m_edit;
};

// Tells the parent window about focus changes. The filter returns false, so the line edit still
// handles the event itself.
class FocusWatcher final : public QObject {
public:
    FocusWatcher(HWND hwnd, QObject* parent) : QObject(parent), m_hwnd(hwnd) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn)
            detail::NotifyParentCommand(m_hwnd, EN_SETFOCUS);
        else if (e->type() == QEvent::FocusOut)
            detail::NotifyParentCommand(m_hwnd, EN_KILLFOCUS);
        return false;
    }

private:
    HWND m_hwnd;
};

// Translates between window messages, which speak in code page bytes, and a QLineEdit, which holds
// UTF-16. m_bytes and m_shown are a pair: the bytes stay authoritative as long as the line edit
// still shows m_shown. m_accepted is the base against which Validate finds what an edit inserted.
class EditClass final : public detail::ClassBehaviour {
public:
    EditClass(HWND hwnd, QWidget& host, DWORD style, const std::string& text)
        : m_hwnd(hwnd), m_style(style), m_edit(new LineEdit(&host))
    {
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_edit);
        // Focus given to the host window lands in the line edit.
        host.setFocusProxy(m_edit);
        m_edit->setReadOnly((style & ES_READONLY) != 0);
        m_edit->setValidator(new LimitValidator(*this, m_edit));
        SetText(text);
        detail::RouteKeys(hwnd, *m_edit);
        m_edit->installEventFilter(new FocusWatcher(hwnd, m_edit));
        // Connected after the initial SetText, so creating the window sends no EN_CHANGE.
        // m_accepted is updated before the parent is told, since its handler may change the text
        // again.
        QObject::connect(m_edit, &QLineEdit::textChanged, m_edit, [this](const QString& now) {
            m_accepted = now;
            detail::NotifyParentCommand(m_hwnd, EN_CHANGE);
        });
    }

    bool WindowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        switch (message) {
        case WM_SETTEXT:
            SetText(lParam != 0 ? reinterpret_cast<LPCTSTR>(lParam) : "");
            result = TRUE;
            return true;
        case WM_GETTEXT:
            result = CopyText(wParam, reinterpret_cast<char*>(lParam));
            return true;
        case WM_GETTEXTLENGTH:
            result = static_cast<LRESULT>(Text().size());
            return true;
        case EM_LIMITTEXT:
            // Zero asks for the maximum, and larger values are cut to it. Text already longer than
            // a new limit is left as it is.
            m_limit = wParam == 0 ? EDIT_MAX_LIMIT : static_cast<int>(std::min<WPARAM>(wParam, EDIT_MAX_LIMIT));
            result = 0;
            return true;
        case EM_GETLIMITTEXT:
            result = m_limit;
            return true;
        case EM_SETSEL:
            SetSelection(static_cast<int>(wParam), static_cast<int>(lParam));
            result = 0;
            return true;
        case EM_GETSEL:
            result = GetSelection(reinterpret_cast<DWORD*>(wParam), reinterpret_cast<DWORD*>(lParam));
            return true;
        case EM_REPLACESEL:
            // QLineEdit::insert replaces the selection and validates the outcome, so the byte
            // limit and ES_NUMBER apply here as they do to typing. The undo flag in wParam is not
            // used.
            m_edit->insert(FromBytes(lParam != 0 ? reinterpret_cast<LPCTSTR>(lParam) : ""));
            result = 0;
            return true;
        case EM_SETREADONLY:
            m_edit->setReadOnly(wParam != 0);
            result = TRUE;
            return true;
        case EM_SETCUEBANNER:
            m_edit->setPlaceholderText(FromBytes(lParam != 0 ? reinterpret_cast<LPCTSTR>(lParam) : ""));
            result = TRUE;
            return true;
        case EM_GETCUEBANNER:
            result = CopyCue(wParam, reinterpret_cast<char*>(lParam));
            return true;
        default:
            return false;
        }
    }

    // What the user may make of previous → input: the inserted part cut to the limit.
    QValidator::State Validate(QString& input, int& pos) const
    {
        if (m_setting)
            return QValidator::Acceptable;
        // The change is found by stripping the prefix and suffix that the old and new texts share;
        // what remains of input is the inserted part.
        const QString& before = m_accepted;
        qsizetype prefix = 0;
        const qsizetype shorter = std::min(before.size(), input.size());
        while (prefix < shorter && before[prefix] == input[prefix])
            ++prefix;
        qsizetype suffix = 0;
        // The suffix may not overlap the prefix. Going from "aa" to "aaa", the prefix takes 2 and
        // leaves the suffix 0, so one 'a' counts as inserted; without the bound the inserted
        // length would be negative.
        while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == input[input.size() - 1 - suffix])
            ++suffix;
        const QString inserted = input.mid(prefix, input.size() - prefix - suffix);
        // Only inserted characters are checked, so other characters already in the text do not
        // block an edit, and deletions pass.
        if ((m_style & ES_NUMBER) &&
            std::any_of(inserted.begin(), inserted.end(), [](QChar c) { return c < u'0' || c > u'9'; }))
            return QValidator::Invalid;
        if (CodePageBytes(input) <= static_cast<std::size_t>(m_limit))
            return QValidator::Acceptable;
        const QString kept = input.left(prefix) + input.right(suffix);
        // The inner min keeps the unsigned subtraction from wrapping when the kept text alone
        // exceeds the limit. With a limit of 5, pasting "XYZ" into the middle of "abcd" keeps 4
        // bytes and leaves room for 1, giving "abXcd" with the cursor at 3.
        std::size_t room = static_cast<std::size_t>(m_limit) - std::min<std::size_t>(CodePageBytes(kept), m_limit);
        qsizetype taken = 0;
        while (taken < inserted.size()) {
            // A surrogate pair is taken whole or not at all.
            const qsizetype n = inserted[taken].isHighSurrogate() && taken + 1 < inserted.size() ? 2 : 1;
            const std::size_t bytes = CodePageBytes(inserted.mid(taken, n));
            if (bytes > room)
                break;
            room -= bytes;
            taken += n;
        }
        input = input.left(prefix) + inserted.left(taken) + input.right(suffix);
        pos = static_cast<int>(prefix + taken);
        return QValidator::Acceptable;
    }

private:
    void SetText(const std::string& bytes)
    {
        // Bytes and shown text are stored before setText, because EN_CHANGE is sent from within it
        // and the parent may read the text at once.
        m_bytes = bytes;
        m_shown = FromBytes(bytes);
        // setText consults the validator; the flag lets the program's text through whatever its
        // length or characters.
        m_setting = true;
        m_edit->setText(m_shown);
        m_setting = false;
        m_accepted = m_edit->text();
    }

    // The content in the process code page: the bytes last set while the user has not changed it.
    const std::string& Text()
    {
        const QString now = m_edit->text();
        // After a user's edit m_bytes is out of date until this point, so readers go through
        // Text() instead of the member.
        if (now != m_shown) {
            m_shown = now;
            m_bytes = FromUtf8(now.toStdString());
        }
        return m_bytes;
    }

    LRESULT CopyText(WPARAM capacity, char* out)
    {
        if (out == nullptr || capacity == 0)
            return 0;
        const std::string& text = Text();
        // One byte is reserved for the terminator, and the cut falls on a character boundary: two
        // double-byte characters with a capacity of 4 leave 3 bytes, so one character is copied
        // and 2 returned.
        const std::size_t n = CharBoundary(text, std::min<std::size_t>(text.size(), capacity - 1));
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
        return static_cast<LRESULT>(n);
    }

    LRESULT CopyCue(WPARAM capacity, char* out) const
    {
        const std::string cue = FromUtf8(m_edit->placeholderText().toStdString());
        // A hint is copied whole or not at all; the terminator must fit too.
        if (out == nullptr || capacity <= cue.size())
            return FALSE;
        std::memcpy(out, cue.c_str(), cue.size() + 1);
        return TRUE;
    }

    int ToQtIndex(std::size_t byteOffset)
    {
        const std::string& text = Text();
        // Offsets past the end are clamped, and one inside a character moves back to its start.
        // For a double-byte character followed by 'a', offsets 1, 2 and 3 give indexes 0, 1 and 2.
        const std::size_t at = CharBoundary(text, std::min(byteOffset, text.size()));
        return static_cast<int>(FromBytes(text.substr(0, at)).size());
    }

    DWORD ToBytes(int qtIndex) const
    {
        return static_cast<DWORD>(CodePageBytes(m_edit->text().left(qtIndex)));
    }

    void SetSelection(int start, int end)
    {
        // A start of -1 removes the selection; other negative starts count as 0, and a negative
        // end means the end of the text.
        if (start == -1) {
            m_edit->deselect();
            return;
        }
        const std::size_t length = Text().size();
        const std::size_t from = start < 0 ? 0 : static_cast<std::size_t>(start);
        const std::size_t to = end < 0 ? length : static_cast<std::size_t>(end);
        const int anchor = ToQtIndex(from);
        // The length is negative when end lies before start, which QLineEdit accepts as a backward
        // selection.
        m_edit->setSelection(anchor, ToQtIndex(to) - anchor);
    }

    LRESULT GetSelection(DWORD* startOut, DWORD* endOut) const
    {
        // Without a selection both ends are the cursor position.
        DWORD start = ToBytes(m_edit->cursorPosition());
        DWORD end = start;
        if (m_edit->hasSelectedText()) {
            start = ToBytes(m_edit->selectionStart());
            end = ToBytes(m_edit->selectionEnd());
        }
        if (startOut != nullptr)
            *startOut = start;
        if (endOut != nullptr)
            *endOut = end;
        // The packed result has 16 bits for each end, so larger offsets return -1; the output
        // values are still complete.
        return start > 0xFFFF || end > 0xFFFF ? -1 : static_cast<LRESULT>(MAKELPARAM(start, end));
    }

    HWND m_hwnd;
    DWORD m_style;
    QLineEdit* m_edit;
    int m_limit { EDIT_DEFAULT_LIMIT };
    std::string m_bytes;
    QString m_shown;
    // The text before the change being validated.
    QString m_accepted;
    bool m_setting {};
};

// Defined after EditClass because the call needs the complete type.
QValidator::State LimitValidator::validate(QString& input, int& pos) const
{
    return m_edit.Validate(input, pos);
}

std::unique_ptr<detail::ClassBehaviour> MakeEdit(HWND hwnd, QWidget& host, DWORD style, const std::string& text)
{
    return std::make_unique<EditClass>(hwnd, host, style, text);
}

// The variable exists for its initializer, which registers the class during static initialization.
[[maybe_unused]] const bool registered = (detail::RegisterWindowClass(WC_EDIT, &MakeEdit), true);

} // namespace

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_EDIT, "", style, rect, parent, id);
}

void CEdit::LimitText(int bytes)
{
    // A negative limit becomes 0, which the window reads as the maximum.
    SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(std::max(bytes, 0)));
}

UINT CEdit::GetLimitText() const
{
    return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT));
}

void CEdit::SetSel(int start, int end, BOOL)
{
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
}

void CEdit::GetSel(int& start, int& end) const
{
    DWORD from = 0;
    DWORD to = 0;
    // The packed return value is ignored, since it cannot carry offsets above 0xFFFF.
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&from), reinterpret_cast<LPARAM>(&to));
    start = static_cast<int>(from);
    end = static_cast<int>(to);
}

void CEdit::ReplaceSel(LPCTSTR text, BOOL canUndo)
{
    SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text));
}

BOOL CEdit::SetReadOnly(BOOL readOnly)
{
    return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly)));
}

BOOL CEdit::SetCueBanner(LPCTSTR text)
{
    return SendMessage(EM_SETCUEBANNER, 0, reinterpret_cast<LPARAM>(text)) != 0 ? TRUE : FALSE;
}

CString CEdit::GetCueBanner() const
{
    // A hint is a few words; a longer one is not kept whole.
    char buffer[256] {};
    // With this buffer a hint of up to 255 bytes is returned; a longer one gives an empty string.
    return SendMessage(EM_GETCUEBANNER, sizeof buffer, reinterpret_cast<LPARAM>(buffer)) != 0 ? CString(buffer) : CString();
}
