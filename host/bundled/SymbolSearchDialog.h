// The bundled host's symbol search dialog: a search edit over the current symbol directory and the
// symbols it matches.
#pragma once

#include <QDialog>

#include <string>
#include <string_view>
#include <vector>

class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace bundled {
class SymbolDirectory;
struct SymbolRecord;
} // namespace bundled

namespace bundled::detail {

// The symbols, in directory order, whose code or ID starts with text or whose name in either
// language contains it, ASCII letters compared without case; text is UTF-8 and trimmed of blanks
// first. An empty text matches every symbol, so that the search can be browsed.
std::vector<const SymbolRecord*> MatchSymbols(const SymbolDirectory& directory, std::string_view text);

class SymbolSearchDialog : public QDialog {
public:
    // Labels and names in the host's language; text (UTF-8) pre-fills the edit.
    SymbolSearchDialog(QWidget* parent, const QString& text);

    // The symbol ID of the row chosen; empty unless the dialog was accepted.
    const std::string& ChosenId() const { return m_chosen; }

protected:
    // The arrow and page keys in the edit move through the results, so typing and choosing need
    // no change of focus.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh();
    void Choose();

    QLineEdit* m_edit {};
    QTreeWidget* m_results {};
    QPushButton* m_ok {};
    std::string m_chosen;
};

} // namespace bundled::detail
