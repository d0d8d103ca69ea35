// The symbol search dialog and the matching rule behind its result list.
#include "host/bundled/SymbolSearchDialog.h"

#include "host/bundled/Exchanges.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/lmCommon.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace bundled::detail {
namespace {

// Lets the user search the symbol directory by code, ID or name and hands back the ID of the row
// picked. Each change of the edit's text runs Refresh, which rebuilds the rows from MatchSymbols
// and keeps each record's ID in hidden row data. A double click or the OK button runs Choose,
// which stores the selected row's ID before accepting, so the caller can read it once the dialog
// has closed. OK is enabled only while a row is selected.
struct Labels {
    const char* title;
    const char* prompt;
    const char* code;
    const char* name;
    const char* exchange;
    const char* ok;
    const char* cancel;
};

constexpr Labels kTraditional { "商品搜尋", "代碼或名稱：", "代碼", "名稱", "交易所", "確定", "取消" };
constexpr Labels kSimplified { "商品搜索", "代码或名称：", "代码", "名称", "交易所", "确定", "取消" };

// The order matches the header labels set in the constructor; ColumnCount stays last because it is
// the number of columns.
enum Column { Code, Name, Market, ColumnCount };

// Leaves bytes outside a to z alone, whatever the locale, so it can run over UTF-8 one byte at a
// time.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameNoCase(char a, char b) { return FoldAscii(a) == FoldAscii(b); }

bool StartsWithNoCase(std::string_view text, std::string_view head)
{
    // The size test comes first because std::equal reads as many characters of text as head has.
    return text.size() >= head.size() && std::equal(head.begin(), head.end(), text.begin(), SameNoCase);
}

// Folding only ASCII keeps UTF-8 intact: every byte of a multibyte character is 0x80 or above, so
// no match can start or end inside one.
bool ContainsNoCase(std::string_view text, std::string_view part)
{
    return std::search(text.begin(), text.end(), part.begin(), part.end(), SameNoCase) != text.end();
}

// The result is a view into text, so it lives no longer than the caller's characters; text of
// blanks only comes back empty.
std::string_view TrimBlanks(std::string_view text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

QString FromUtf8View(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

QString ExchangeName(int code, bool traditional)
{
    const Exchange* exchange = FindExchange(code);
    if (exchange == nullptr)
        return QString::number(code);
    return FromUtf8View(traditional ? exchange->nameTraditional : exchange->nameSimplified);
}

} // namespace

std::vector<const SymbolRecord*> MatchSymbols(const SymbolDirectory& directory, std::string_view text)
{
    const std::string_view wanted = TrimBlanks(text);
    std::vector<const SymbolRecord*> found;
    // The pointers returned refer to the directory's own records, so they hold only while these
    // stay in place.
    for (const SymbolRecord& symbol : directory.Symbols()) {
        // Codes and IDs match from the start, names anywhere: 23 finds code 2330, but 30 does not
        // unless the ID starts with it or a name contains it. A record is added once however many
        // of these hold.
        if (wanted.empty() || StartsWithNoCase(symbol.code, wanted) || StartsWithNoCase(symbol.id, wanted)
            || ContainsNoCase(symbol.nameTraditional, wanted) || ContainsNoCase(symbol.nameSimplified, wanted))
            found.push_back(&symbol);
    }
    return found;
}

SymbolSearchDialog::SymbolSearchDialog(QWidget* parent, const QString& text)
    : QDialog(parent)
{
    const Labels& labels = IsTraditionChinese() ? kTraditional : kSimplified;
    setWindowTitle(QString::fromUtf8(labels.title));

    auto* prompt = new QLabel(QString::fromUtf8(labels.prompt), this);
    m_edit = new QLineEdit(text, this);
    prompt->setBuddy(m_edit);
    m_edit->installEventFilter(this);

    m_results = new QTreeWidget(this);
    m_results->setColumnCount(ColumnCount);
    m_results->setHeaderLabels({ QString::fromUtf8(labels.code), QString::fromUtf8(labels.name), QString::fromUtf8(labels.exchange) });
    m_results->setRootIsDecorated(false);
    m_results->setUniformRowHeights(true);
    m_results->setAllColumnsShowFocus(true);
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QString::fromUtf8(labels.ok));
    m_ok->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8(labels.cancel));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt);
    layout->addWidget(m_edit);
    layout->addWidget(m_results);
    layout->addWidget(buttons);
    resize(440, 360);

    connect(m_edit, &QLineEdit::textChanged, this, [this] { Refresh(); });
    connect(m_results, &QTreeWidget::itemSelectionChanged, this, [this] { m_ok->setEnabled(!m_results->selectedItems().isEmpty()); });
    // Both ways of accepting go through Choose, because accept() alone would leave m_chosen empty.
    connect(m_results, &QTreeWidget::itemDoubleClicked, this, [this] { Choose(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { Choose(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    // The text given to the edit's constructor sent no signal to Refresh, so the first fill is
    // made by hand; it needs m_results and m_ok to exist.
    Refresh();
    m_edit->setFocus();
}

bool SymbolSearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent*>(event)->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The results handle the key as if they had the focus, and returning true keeps it
            // from the edit.
            QCoreApplication::sendEvent(m_results, event);
            return true;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// The row chosen before stays chosen while it still matches; otherwise the first match is, so
// that Enter takes the best hit straight away.
void SymbolSearchDialog::Refresh()
{
    const QTreeWidgetItem* const before = m_results->currentItem();
    // The ID is copied out before clear() deletes the items and leaves before dangling.
    const QString kept = before != nullptr && before->isSelected() ? before->data(Code, Qt::UserRole).toString() : QString();
    const bool traditional = IsTraditionChinese();

    m_results->clear();
    QTreeWidgetItem* first = nullptr;
    QTreeWidgetItem* same = nullptr;
    for (const SymbolRecord* symbol : MatchSymbols(CurrentDirectory(), m_edit->text().toStdString())) {
        auto* item = new QTreeWidgetItem(m_results);
        const QString id = QString::fromStdString(symbol->id);
        item->setText(Code, QString::fromStdString(symbol->code));
        item->setText(Name, QString::fromStdString(traditional ? symbol->nameTraditional : symbol->nameSimplified));
        item->setText(Market, ExchangeName(symbol->exchange, traditional));
        item->setData(Code, Qt::UserRole, id);
        if (first == nullptr)
            first = item;
        if (same == nullptr && !kept.isEmpty() && id == kept)
            same = item;
    }
    // setCurrentItem also selects the row in single-selection mode; when nothing matched, no row
    // is current.
    if (QTreeWidgetItem* const current = same != nullptr ? same : first)
        m_results->setCurrentItem(current);
    for (int column = 0; column < ColumnCount; ++column)
        m_results->resizeColumnToContents(column);
    // Set here as well, since an empty result on the first fill changes no selection and so sends
    // no signal.
    m_ok->setEnabled(!m_results->selectedItems().isEmpty());
}

void SymbolSearchDialog::Choose()
{
    const QList<QTreeWidgetItem*> selected = m_results->selectedItems();
    if (selected.isEmpty())
        return;
    m_chosen = selected.front()->data(Code, Qt::UserRole).toString().toStdString();
    accept();
}

} // namespace bundled::detail
