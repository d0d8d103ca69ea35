// The "COMBOBOX" window class on a QComboBox, and CComboBox's messages. The entries' texts and item
// data are kept here in the process code page; the Qt combo shows them converted.
#include "platform/ui/ComboBox.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/WindowClass.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// One entry of the list. An Entry and the Qt item at the same index belong together, so whatever
// adds, removes or clears entries must do it in both lists.
struct Entry {
    std::string text;
    DWORD_PTR data {};
};

bool EqualNoCase(const std::string& a, const char* b)
{
    return CString(a.c_str()).CompareNoCase(b) == 0;
}

// Compares as many bytes as prefix has: for "Hello" and "he" it sets "He" against "he" and
// matches. An empty prefix matches every entry.
bool StartsNoCase(const std::string& text, const char* prefix)
{
    const std::size_t n = std::strlen(prefix);
    return text.size() >= n && CString(text.substr(0, n).c_str()).CompareNoCase(prefix) == 0;
}

// Keys the combo does not use go no further up, so that its window's key path does not see them
// a second time from the parent widget.
class Combo final : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        QComboBox::keyPressEvent(e);
        // Must follow the base call, which marks keys it has no use for as ignored; an ignored
        // event would go on to the parent.
        e->accept();
    }
    void keyReleaseEvent(QKeyEvent* e) override
    {
        QComboBox::keyReleaseEvent(e);
        e->accept();
    }
};

// Answers the combo messages from m_entries and keeps m_combo in step with it. Texts and item data
// are read from m_entries, the selection from m_combo; m_quiet tells the program's changes of the
// selection from the user's.
class ComboClass final : public detail::ClassBehaviour {
public:
    ComboClass(HWND hwnd, QWidget& host, DWORD style) : m_hwnd(hwnd), m_style(style), m_combo(new Combo(&host))
    {
        auto* layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_combo);
        // Takes up the spare height, so that the combo stays at the top when the host is taller
        // than it.
        layout->addStretch();
        host.setFocusProxy(m_combo);
        // The kinds are numbers in the two low bits of the style, not separate flags: 1 simple, 2
        // drop-down, 3 drop-down list. The value with both bits set therefore serves as the mask.
        const DWORD kind = style & CBS_DROPDOWNLIST;
        // The kinds made editable here have a line edit; WM_SETTEXT and Text() tell the kinds
        // apart by it.
        m_combo->setEditable(kind == CBS_DROPDOWN || kind == CBS_SIMPLE);
        // Otherwise Enter in the edit would add an item to the Qt list that has no Entry, and the
        // indexes of the two lists would part.
        m_combo->setInsertPolicy(QComboBox::NoInsert);
        // An editable combo hands its keys to its line edit itself: routing the combo's is enough.
        detail::RouteKeys(hwnd, *m_combo);
        // Only the user moves the selection while no message is being handled.
        QObject::connect(m_combo, &QComboBox::currentIndexChanged, m_combo, [this] {
            if (m_quiet == 0)
                detail::NotifyParentCommand(m_hwnd, CBN_SELCHANGE);
        });
    }

    // Returns false, with result untouched, for a message not handled here. lParam is a string, a
    // buffer or item data depending on the message, so text may be used only in the cases that
    // carry a string.
    bool WindowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override
    {
        // An index of -1 arrives as a WPARAM with all bits set; the cast makes it -1 again.
        const auto index = static_cast<int>(wParam);
        const auto* text = reinterpret_cast<LPCTSTR>(lParam);
        switch (message) {
        case CB_ADDSTRING:
            result = Insert(SortedPosition(text), text);
            return true;
        case CB_INSERTSTRING:
            // -1 appends, and so does an index equal to the count: with 3 entries 0 to 3 are
            // accepted, and 4 gives CB_ERR.
            result = index == -1 ? Insert(Count(), text) : (index < 0 || index > Count() ? CB_ERR : Insert(index, text));
            return true;
        case CB_DELETESTRING:
            result = Delete(index);
            return true;
        case CB_RESETCONTENT: {
            // Clearing the Qt combo drops its selection, which emits currentIndexChanged.
            const Quiet quiet(*this);
            m_entries.clear();
            m_combo->clear();
            result = CB_OKAY;
            return true;
        }
        case CB_GETCOUNT:
            result = Count();
            return true;
        case CB_GETCURSEL:
            result = m_combo->currentIndex() < 0 ? CB_ERR : m_combo->currentIndex();
            return true;
        case CB_SETCURSEL:
            result = Select(index);
            return true;
        case CB_GETITEMDATA:
            result = Valid(index) ? static_cast<LRESULT>(m_entries[Slot(index)].data) : CB_ERR;
            return true;
        case CB_SETITEMDATA:
            if (Valid(index))
                m_entries[Slot(index)].data = static_cast<DWORD_PTR>(lParam);
            result = Valid(index) ? CB_OKAY : CB_ERR;
            return true;
        case CB_GETLBTEXT:
            result = CopyEntry(index, reinterpret_cast<char*>(lParam));
            return true;
        case CB_GETLBTEXTLEN:
            result = Valid(index) ? static_cast<LRESULT>(m_entries[Slot(index)].text.size()) : CB_ERR;
            return true;
        case CB_FINDSTRINGEXACT:
            result = Find(index, text, &EqualNoCase);
            return true;
        case CB_FINDSTRING:
            result = Find(index, text, &StartsNoCase);
            return true;
        case CB_SELECTSTRING: {
            // When nothing matches, Select is not called and the old selection stays.
            const int found = Find(index, text, &StartsNoCase);
            result = found == CB_ERR ? CB_ERR : Select(found);
            return true;
        }
        case WM_SETTEXT:
            // A drop-down list has no line edit and so no text to set.
            if (QLineEdit* line = m_combo->lineEdit()) {
                const Quiet quiet(*this);
                line->setText(QString::fromStdString(ToUtf8(text != nullptr ? text : "")));
                result = TRUE;
            } else {
                result = CB_ERR;
            }
            return true;
        case WM_GETTEXT:
            result = CopyText(Text(), wParam, reinterpret_cast<char*>(lParam));
            return true;
        case WM_GETTEXTLENGTH:
            result = static_cast<LRESULT>(Text().size());
            return true;
        default:
            return false;
        }
    }

private:
    // Changes made while handling a message are the program's, not the user's.
    class Quiet {
    public:
        // A count rather than a flag, so that scopes may nest. The signal is delivered inside the
        // Qt call that causes it, so the object must outlive the last such call of its scope.
        explicit Quiet(ComboClass& combo) : m_combo(combo) { ++m_combo.m_quiet; }
        ~Quiet() { --m_combo.m_quiet; }
        Quiet(const Quiet&) = delete;
        Quiet& operator=(const Quiet&) = delete;

    private:
        ComboClass& m_combo;
    };

    int Count() const { return static_cast<int>(m_entries.size()); }
    bool Valid(int index) const { return index >= 0 && index < Count(); }
    static std::size_t Slot(int index) { return static_cast<std::size_t>(index); }

    // Where CB_ADDSTRING puts text: at the end without CBS_SORT, else behind the entries that
    // compare equal without case. With "a" and "C" in the list, "B" goes to 1 and "c" to 2. The
    // binary search relies on the entries being in that order already.
    int SortedPosition(LPCTSTR text) const
    {
        if (!(m_style & CBS_SORT))
            return Count();
        const CString key(text != nullptr ? text : "");
        const auto it = std::upper_bound(m_entries.begin(), m_entries.end(), key, [](const CString& k, const Entry& e) {
            return k.CompareNoCase(e.text.c_str()) < 0;
        });
        return static_cast<int>(it - m_entries.begin());
    }

    // index must lie between 0 and Count(); the callers see to that. A null text becomes an empty
    // entry, and the item data starts as 0.
    int Insert(int index, LPCTSTR text)
    {
        const Quiet quiet(*this);
        // Read before the insertion, which may itself move Qt's selection. With entry 2 selected,
        // inserting at 1 or 2 selects 3 afterwards, while inserting at 3 leaves 2.
        const int selected = m_combo->currentIndex();
        const std::string bytes = text != nullptr ? text : "";
        m_entries.insert(m_entries.begin() + index, Entry { bytes, 0 });
        m_combo->insertItem(index, QString::fromStdString(ToUtf8(bytes)));
        // Qt selects the first entry of an empty list; a Win32 combo selects nothing, and a
        // selection below the new entry moves down with its entry.
        m_combo->setCurrentIndex(selected < 0 ? -1 : (selected >= index ? selected + 1 : selected));
        return index;
    }

    // Returns the number of entries left, or CB_ERR for an index out of range.
    int Delete(int index)
    {
        if (!Valid(index))
            return CB_ERR;
        const Quiet quiet(*this);
        const int selected = m_combo->currentIndex();
        m_entries.erase(m_entries.begin() + index);
        m_combo->removeItem(index);
        // Qt picks a neighbour when the selected item goes; here nothing stays selected then. With
        // 2 selected, deleting 0 gives 1, deleting 2 gives -1 and deleting 3 leaves 2.
        m_combo->setCurrentIndex(selected == index || selected < 0 ? -1 : (selected > index ? selected - 1 : selected));
        return Count();
    }

    // An index out of range clears the selection and returns CB_ERR, so clearing on purpose with
    // -1 returns CB_ERR too.
    int Select(int index)
    {
        const Quiet quiet(*this);
        m_combo->setCurrentIndex(Valid(index) ? index : -1);
        return Valid(index) ? index : CB_ERR;
    }

    // Searches from the entry after start, wraps round and looks at start last: with 4 entries and
    // start 2 the order is 3, 0, 1, 2. An invalid start such as -1 begins at 0. In an empty list
    // the loop does not run, so the remainder by Count() never divides by zero.
    int Find(int start, LPCTSTR text, bool (*matches)(const std::string&, const char*)) const
    {
        const char* key = text != nullptr ? text : "";
        const int first = Valid(start) ? start + 1 : 0;
        for (int n = 0; n < Count(); ++n) {
            const int i = (first + n) % Count();
            if (matches(m_entries[Slot(i)].text, key))
                return i;
        }
        return CB_ERR;
    }

    // Copies the text with its terminator and returns the length without it. No capacity is
    // passed, so out must have room for CB_GETLBTEXTLEN plus one bytes; a null out just gets the
    // length.
    LRESULT CopyEntry(int index, char* out) const
    {
        if (!Valid(index))
            return CB_ERR;
        const std::string& text = m_entries[Slot(index)].text;
        if (out != nullptr)
            std::memcpy(out, text.c_str(), text.size() + 1);
        return static_cast<LRESULT>(text.size());
    }

    // The edit's text for a combo with one, else the selected entry's.
    std::string Text() const
    {
        if (const QLineEdit* line = m_combo->lineEdit())
            return FromUtf8(line->text().toStdString());
        const int selected = m_combo->currentIndex();
        return Valid(selected) ? m_entries[Slot(selected)].text : std::string();
    }

    static LRESULT CopyText(const std::string& text, WPARAM capacity, char* out)
    {
        // Zero has to be turned away before the subtraction below, which would wrap round to a
        // huge capacity. The byte taken off is for the terminator: a capacity of 5 leaves 4 for
        // text.
        if (out == nullptr || capacity == 0)
            return 0;
        const std::size_t n = detail::CutAtCharacter(text, capacity - 1).size();
        std::memcpy(out, text.data(), n);
        out[n] = '\0';
        return static_cast<LRESULT>(n);
    }

    HWND m_hwnd;
    DWORD m_style;
    // Belongs to the host widget, its Qt parent, and is not deleted here.
    QComboBox* m_combo;
    std::vector<Entry> m_entries;
    // Number of Quiet scopes open; CBN_SELCHANGE goes out only at 0.
    int m_quiet {};
};

std::unique_ptr<detail::ClassBehaviour> MakeCombo(HWND hwnd, QWidget& host, DWORD style, const std::string&)
{
    return std::make_unique<ComboClass>(hwnd, host, style);
}

// The comma expression makes the registration run as part of initialising this constant, before a
// combo can be created by its class name; the value itself is not read.
[[maybe_unused]] const bool registered = (detail::RegisterWindowClass(WC_COMBOBOX, &MakeCombo), true);

} // namespace

// This and the methods below keep no state of their own: they pack their arguments into a message,
// which ComboClass::WindowProc answers.
BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    return CWnd::Create(WC_COMBOBOX, "", style, rect, parent, id);
}

int CComboBox::AddString(LPCTSTR text)
{
    return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
}

int CComboBox::InsertString(int index, LPCTSTR text)
{
    return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}

// An index above INT_MAX turns negative in WindowProc and gives CB_ERR: 0xFFFFFFFF arrives there
// as -1.
int CComboBox::DeleteString(UINT index)
{
    return static_cast<int>(SendMessage(CB_DELETESTRING, index));
}

void CComboBox::ResetContent()
{
    SendMessage(CB_RESETCONTENT);
}

int CComboBox::GetCount() const
{
    return static_cast<int>(SendMessage(CB_GETCOUNT));
}

int CComboBox::GetCurSel() const
{
    return static_cast<int>(SendMessage(CB_GETCURSEL));
}

int CComboBox::SetCurSel(int index)
{
    return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index)));
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

// Asks for the length first, because CB_GETLBTEXT writes without knowing the size of the buffer.
// On an invalid index text is emptied, so no old value is left in it.
int CComboBox::GetLBText(int index, CString& text) const
{
    const int length = GetLBTextLen(index);
    if (length == CB_ERR) {
        text.Empty();
        return CB_ERR;
    }
    // One byte more than the length, for the terminator that CopyEntry writes as well.
    std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    text = buffer.c_str();
    return length;
}

int CComboBox::GetLBTextLen(int index) const
{
    return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index)));
}

int CComboBox::FindStringExact(int start, LPCTSTR text) const
{
    return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
}

int CComboBox::FindString(int start, LPCTSTR text) const
{
    return static_cast<int>(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
}

// Matches by prefix, as FindString does, and returns the index selected or CB_ERR.
int CComboBox::SelectString(int start, LPCTSTR text)
{
    return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(start), reinterpret_cast<LPARAM>(text)));
}
