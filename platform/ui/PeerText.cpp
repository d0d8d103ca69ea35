// How a window's peer shows the window text (a title, a static with its mnemonic markers, a button
// caption) and a static's style, and how the text is read back.
#include "platform/ui/PeerCore.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"

#include <QCheckBox>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <cstring>

namespace detail {

namespace {

// A static's text shows '&' as the mnemonic marker it is, unless the style says otherwise: a
// lone '&' vanishes and "&&" shows one.
std::string StaticDisplayText(const std::string& text, DWORD style)
{
    if (style & SS_NOPREFIX)
        return text;
    std::string shown;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = CharLength(text.data(), i, text.size());
        if (n == 1 && text[i] == '&') {
            const bool doubled = i + 1 < text.size() && text[i + 1] == '&';
            if (doubled)
                shown += '&';
            i += doubled ? 2 : 1;
            continue;
        }
        shown.append(text, i, n);
        i += n;
    }
    return shown;
}

// Buttons take no shortcuts of their own: a mnemonic reaches the dialog as WM_SYSKEYDOWN, as the
// dialogs' keyboard tables expect, rather than being clicked by Qt first.
template <class Button>
void ShowButtonText(Button& button, const std::string& text)
{
    button.setText(QString::fromStdString(ToUtf8(text)));
    button.setShortcut(QKeySequence());
}

} // namespace

void ShowText(PeerCore& core)
{
    QWidget* widget = core.Widget();
    switch (core.kind) {
    case PeerKind::Window:
        widget->setWindowTitle(QString::fromStdString(ToUtf8(core.text)));
        break;
    case PeerKind::Static:
        static_cast<QLabel*>(widget)->setText(QString::fromStdString(ToUtf8(StaticDisplayText(core.text, core.style))));
        break;
    case PeerKind::PushButton:
        ShowButtonText(*static_cast<QPushButton*>(widget), core.text);
        break;
    case PeerKind::CheckBox:
        ShowButtonText(*static_cast<QCheckBox*>(widget), core.text);
        break;
    }
}

void SetUpStatic(QLabel& label, DWORD style)
{
    const DWORD type = style & SS_TYPEMASK;
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (type == SS_CENTER)
        horizontal = Qt::AlignHCenter;
    else if (type == SS_RIGHT)
        horizontal = Qt::AlignRight;
    const bool single = (style & SS_CENTERIMAGE) != 0;
    label.setAlignment(horizontal | (single ? Qt::AlignVCenter : Qt::AlignTop));
    label.setWordWrap(!single && type <= SS_RIGHT);
    label.setTextFormat(Qt::PlainText);
    if (type == SS_BLACKFRAME || type == SS_BLACKRECT)
        label.setFrameStyle(QFrame::Box | QFrame::Plain);
    else if (type == SS_ETCHEDFRAME)
        label.setFrameStyle(QFrame::Box | QFrame::Sunken);
    if (style & SS_SUNKEN)
        label.setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

LRESULT GetText(const PeerCore& core, WPARAM capacity, LPARAM buffer)
{
    auto* out = reinterpret_cast<char*>(buffer);
    if (out == nullptr || capacity == 0)
        return 0;
    // Cut at a character boundary, so no half of a double-byte character is handed out.
    const std::size_t n = CutAtCharacter(core.text, capacity - 1).size();
    std::memcpy(out, core.text.data(), n);
    out[n] = '\0';
    return static_cast<LRESULT>(n);
}

} // namespace detail
