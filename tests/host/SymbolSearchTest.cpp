// The bundled symbol search: the dialog driven as a user would on the offscreen platform, and the
// handler that replaces it for tests of the dialogs that open it.
#include "host/bundled/HostSettings.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/bundled/SymbolSearch.h"
#include "host/lmCommon.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/QtWidgetApp.h"
#include "platform/ui/Wnd.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <functional>
#include <string>
#include <vector>

namespace {

// Names that differ between the languages (鴻海 / 鸿海), a name holding digits (0050), a code that
// is not its name, and a symbol outside the default exchange.
constexpr const char* kDirectory =
    "2330.TW|1|2330|台積電|台积电|1|0|2|1000|2330.TW|104500\n"
    "2317.TW|1|2317|鴻海|鸿海|1|0|2|1000|2317.TW|18550\n"
    "0050.TW|1|0050|元大台灣50|元大台湾50|1|0|2|1000|0050.TW|18835\n"
    "TXF.TF|3|TXF|台指期|台指期|2|0|0|1|TXF1.TF|22950\n"
    "AAPL.US|12|AAPL|蘋果|苹果|16|1|2|1|AAPL.US|19000\n";

using Script = std::function<void(QDialog&)>;

// Widgets are found by type and not by object name. The helpers therefore need a dialog that holds
// one of each kind; with a second line edit, findChild could return the wrong one.
QLineEdit& Edit(QDialog& dialog) { return *dialog.findChild<QLineEdit*>(); }
QTreeWidget& Results(QDialog& dialog) { return *dialog.findChild<QTreeWidget*>(); }
// The button is picked by its standard role, so the helper works whatever language the label is
// in.
QPushButton& Button(QDialog& dialog, QDialogButtonBox::StandardButton which)
{
    return *dialog.findChild<QDialogButtonBox*>()->button(which);
}

// Reads the top-level rows from top to bottom and returns UTF-8, the encoding of the literals in
// the test tables.
std::vector<std::string> Column(QDialog& dialog, int column)
{
    std::vector<std::string> texts;
    const QTreeWidget& results = Results(dialog);
    for (int row = 0; row < results.topLevelItemCount(); ++row)
        texts.push_back(results.topLevelItem(row)->text(column).toStdString());
    return texts;
}

void PressKey(QWidget& widget, int key)
{
    // sendEvent delivers at once and does not take ownership, so an event on the stack is enough
    // and its effects are visible on return. A key the line edit ignores, such as Escape, goes on
    // to the dialog.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
}

// One key event per character, as a keyboard or an input method delivers them.
void Type(QLineEdit& edit, const char* utf8)
{
    // The loop runs over UTF-16 units, so a character outside the basic plane would arrive as two
    // events. The edit inserts the text of the event, which is why the key code can stay unknown.
    for (const QChar c : QString::fromUtf8(utf8)) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(&edit, &press);
    }
}

void DoubleClick(QTreeWidget& results, int row)
{
    // The item rectangle is in viewport coordinates and the view takes its mouse events there, so
    // the viewport is the target and not the tree widget.
    QWidget* const viewport = results.viewport();
    const QPointF at = results.visualItemRect(results.topLevelItem(row)).center();
    const QPointF global = viewport->mapToGlobal(at);
    for (const QEvent::Type type : { QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick }) {
        // The state describes the buttons held after the event: none once the button is released,
        // the left one for the press and the double click.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, global, Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &event);
    }
}

// strnlen stops at the end of the field. A field still filled by Sentinel has no terminator, and a
// plain C string conversion would read past it.
std::string Bytes(const char* field, std::size_t size) { return std::string(field, strnlen(field, size)); }

// What the record holds before a search: no byte of it is what a choice or a clearing writes.
SymbolInfo Sentinel()
{
    // InfoUntouched compares bytes with a second record made here, so two calls must produce
    // identical bytes.
    SymbolInfo info;
    info.nExchange = 0x5A5A;
    std::fill(std::begin(info.szSymbolID), std::end(info.szSymbolID), 'Z');
    std::fill(std::begin(info.szName), std::end(info.szName), 'Z');
    return info;
}

// Gives each test the small directory above, an exchange table and a marked record. Language and
// code page are process-wide, so their former values are saved when the fixture is constructed,
// before a test can change them, and restored in TearDown.
class SymbolSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::EnsureWidgetApp();
        bundled::InstallDirectory(bundled::SymbolDirectory::Parse(kDirectory));
        CStockKey::SetExchInfo();
        m_info = Sentinel();
    }

    void TearDown() override
    {
        // Releases the table set up by SetExchInfo; the lines after it put back the process-wide
        // state that the tests change.
        CStockKey::FreeExchInfo();
        bundled::InstallDirectory(bundled::SymbolDirectory::Bundled());
        bundled::SetTraditionChinese(m_traditional);
        SetProcessCodePage(m_codePage);
    }

    // Flag and code page are switched together, because the search text is handed over in the
    // language's code page.
    static void UseLanguage(bool traditional)
    {
        bundled::SetTraditionChinese(traditional);
        SetProcessCodePage(traditional ? CP_BIG5 : CP_GBK);
    }

    // Runs the search with script acting on the dialog once its loop runs; a script that leaves
    // the dialog open fails the test rather than hanging it.
    int Search(const std::string& text, Script script, CWnd* parent = nullptr)
    {
        // Queued before the search starts, because DoSearchUI blocks until the dialog closes; the
        // timer then fires inside the dialog's own event loop.
        QTimer::singleShot(0, [script] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) {
                ADD_FAILURE() << "no modal dialog";
                return;
            }
            // The dialog is the timer's context object, so the timer is dropped when the dialog is
            // destroyed. If it does fire, rejecting the dialog ends the loop and lets DoSearchUI
            // return.
            QTimer::singleShot(5000, dialog, [dialog] {
                ADD_FAILURE() << "the script left the dialog open";
                dialog->reject();
            });
            script(*dialog);
        });
        return CLMSymbolListMgr::DoSearchUI(&m_list, &m_table, parent, text.c_str(), &m_info, 0, nullptr);
    }

    // What GetSymbolInfo gives for id with the exchange table, the record a choice must equal.
    static SymbolInfo Expected(const char* id)
    {
        // Relies on SetExchInfo having run in SetUp. The record is returned even if the look-up
        // failed, which is then already recorded as a failure.
        const ExchInfo* table = nullptr;
        const int count = CStockKey::GetExchInfo(&table);
        SymbolInfo info;
        EXPECT_TRUE(CLMSymbolListMgr().GetSymbolInfo(id, table, count, &info)) << id;
        return info;
    }

    // Compares the whole record, including the bytes behind the string terminators, so a choice
    // must fill it exactly as GetSymbolInfo does.
    bool InfoEquals(const SymbolInfo& expected) const { return std::memcmp(&m_info, &expected, sizeof m_info) == 0; }
    bool InfoUntouched() const { return InfoEquals(Sentinel()); }

    CLMSymbolListMgr m_list;
    CSymbolTableMgr m_table;
    SymbolInfo m_info;

private:
    bool m_traditional { IsTraditionChinese() != FALSE };
    unsigned m_codePage { GetACP() };
};

TEST_F(SymbolSearch, FindsByCodePrefixOrNameAndEnterChoosesTheFirstHit)
{
    // Columns: language, what the user types (UTF-8), the codes listed in directory order, the
    // name shown in the first row (the language's name from the directory above), the ID chosen.
    const struct {
        // The rows cover the ways to match: the start of a code in any case, the start of an ID
        // (aapl.u), or any part of a name in either language. " 50 " is trimmed and finds 0050
        // through its name, since the code does not begin with 50.
        bool traditional;
        const char* typed;
        std::vector<std::string> codes;
        const char* firstName;
        const char* chosen;
    } cases[] = {
        { true, "23", { "2330", "2317" }, "台積電", "2330.TW" },
        { true, "txf", { "TXF" }, "台指期", "TXF.TF" },
        { true, "aapl.u", { "AAPL" }, "蘋果", "AAPL.US" },
        { true, "積電", { "2330" }, "台積電", "2330.TW" },
        { true, "鸿海", { "2317" }, "鴻海", "2317.TW" },
        { true, " 50 ", { "0050" }, "元大台灣50", "0050.TW" },
        { true, "台", { "2330", "0050", "TXF" }, "台積電", "2330.TW" },
        { false, "台积", { "2330" }, "台积电", "2330.TW" },
        { false, "鴻", { "2317" }, "鸿海", "2317.TW" },
        { false, "Aap", { "AAPL" }, "苹果", "AAPL.US" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.traditional ? "Traditional" : "Simplified") << ", typed '" << c.typed << "'");
        UseLanguage(c.traditional);
        // Reset for each row, so that the choice made by the row before cannot satisfy the check.
        m_info = Sentinel();
        std::vector<std::string> codes;
        std::string firstName;
        const int result = Search("", [&](QDialog& dialog) {
            Type(Edit(dialog), c.typed);
            // Rows are read before Return is pressed, because that closes the dialog. The locals
            // can be captured by reference, as Search does not return until the dialog is done.
            codes = Column(dialog, 0);
            const std::vector<std::string> names = Column(dialog, 1);
            firstName = names.empty() ? "" : names.front();
            PressKey(Edit(dialog), Qt::Key_Return);
        });
        EXPECT_EQ(codes, c.codes);
        EXPECT_EQ(firstName, c.firstName);
        ASSERT_EQ(result, IDOK);
        EXPECT_TRUE(InfoEquals(Expected(c.chosen))) << "chosen: " << Bytes(m_info.szSymbolID, sizeof m_info.szSymbolID);
    }
}

TEST_F(SymbolSearch, OpensWithTheTextInTheLanguageAndEscCancels)
{
    // Columns: language, the pre-filled text (UTF-8, handed over in the language's code page),
    // the title, the header of the code column, the OK button's label.
    const struct {
        bool traditional;
        const char* text;
        const char* title;
        const char* codeHeader;
        const char* ok;
    } cases[] = {
        { true, "台積", "商品搜尋", "代碼", "確定" },
        { false, "台积", "商品搜索", "代码", "确定" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        UseLanguage(c.traditional);
        std::string edit, title, header, ok, cancel;
        std::vector<std::string> codes;
        // FromUtf8 converts to the current code page, so UseLanguage has to come first. The edit
        // must then show the original characters again.
        const int result = Search(FromUtf8(c.text), [&](QDialog& dialog) {
            edit = Edit(dialog).text().toStdString();
            // Nothing has been typed yet, so the single row shows that the pre-filled text filters
            // the list on opening.
            codes = Column(dialog, 0);
            title = dialog.windowTitle().toStdString();
            header = Results(dialog).headerItem()->text(0).toStdString();
            ok = Button(dialog, QDialogButtonBox::Ok).text().toStdString();
            cancel = Button(dialog, QDialogButtonBox::Cancel).text().toStdString();
            PressKey(Edit(dialog), Qt::Key_Escape);
        });
        EXPECT_EQ(result, IDCANCEL);
        // Cancelling must leave the record as it was, byte for byte, and not clear it.
        EXPECT_TRUE(InfoUntouched());
        EXPECT_EQ(edit, c.text);
        EXPECT_EQ(codes, std::vector<std::string> { "2330" });
        EXPECT_EQ(title, c.title);
        EXPECT_EQ(header, c.codeHeader);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(cancel, "取消");
    }
}

TEST_F(SymbolSearch, NothingFoundLeavesOkDisabledAndEnterOpen)
{
    UseLanguage(true);
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, nullptr, 0, 0, 0, 300, 200, nullptr, nullptr));
    // The starting values are the opposite of what is expected, so a script that did not run would
    // fail the checks instead of passing them.
    bool okEnabled = true, openAfterEnter = false, parentedToOwner = false;
    Qt::WindowModality modality = Qt::NonModal;
    std::size_t rows = 99;
    const auto script = [&](QDialog& dialog) {
        // Whether the 9 replaces the pre-filled 2330 or is added to it, no code or name in the
        // directory matches.
        Type(Edit(dialog), "9");
        rows = Column(dialog, 0).size();
        okEnabled = Button(dialog, QDialogButtonBox::Ok).isEnabled();
        PressKey(Edit(dialog), Qt::Key_Return);
        openAfterEnter = dialog.isVisible();
        // WidgetOf gives the Qt widget behind the window handle, which must be the dialog's
        // parent. Window modality then blocks that window rather than the whole application.
        parentedToOwner = dialog.parentWidget() == ::detail::WidgetOf(owner.GetSafeHwnd());
        modality = dialog.windowModality();
        Button(dialog, QDialogButtonBox::Cancel).click();
    };
    const int result = Search("2330", script, &owner);
    EXPECT_EQ(rows, 0U);
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(openAfterEnter);
    EXPECT_TRUE(parentedToOwner);
    EXPECT_EQ(modality, Qt::WindowModal);
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_TRUE(InfoUntouched());
    owner.DestroyWindow();
}

TEST_F(SymbolSearch, DoubleClickAndArrowKeysChooseOtherRows)
{
    UseLanguage(true);
    std::size_t rows = 0;
    EXPECT_EQ(Search("", [&](QDialog& dialog) {
                  rows = Column(dialog, 0).size();
                  // Rows count from 0, so this is the fourth record of the directory, TXF.
                  DoubleClick(Results(dialog), 3);
              }),
              IDOK);
    EXPECT_EQ(rows, bundled::CurrentDirectory().Symbols().size()) << "an empty text lists every symbol";
    EXPECT_TRUE(InfoEquals(Expected("TXF.TF"))) << Bytes(m_info.szSymbolID, sizeof m_info.szSymbolID);

    // The row moved to stays chosen while more typing still matches it.
    EXPECT_EQ(Search("", [&](QDialog& dialog) {
                  // "2" lists 2330 and 2317, and Down moves to the second. With "3" added both
                  // still match, so Return must choose 2317; a selection reset by the new filter
                  // would give 2330.
                  Type(Edit(dialog), "2");
                  PressKey(Edit(dialog), Qt::Key_Down);
                  Type(Edit(dialog), "3");
                  PressKey(Edit(dialog), Qt::Key_Return);
              }),
              IDOK);
    EXPECT_TRUE(InfoEquals(Expected("2317.TW"))) << Bytes(m_info.szSymbolID, sizeof m_info.szSymbolID);
}

TEST_F(SymbolSearch, HandlerAnswersInsteadOfTheDialog)
{
    std::vector<std::string> texts;
    bool dialogShown = false;
    // The handler refers to locals of this test, so it must not stay installed after the test
    // ends.
    const bundled::SymbolSearchHandler first = [&](const char* text, SymbolInfo* info) {
        texts.emplace_back(text);
        dialogShown = dialogShown || QApplication::activeModalWidget() != nullptr;
        *info = Expected("2317.TW");
        return IDOK;
    };
    EXPECT_FALSE(bundled::SetSymbolSearchHandler(first)) << "no handler before";
    EXPECT_EQ(CLMSymbolListMgr::DoSearchUI(&m_list, &m_table, nullptr, "abc", &m_info, 0, nullptr), IDOK);
    EXPECT_TRUE(InfoEquals(Expected("2317.TW")));
    // Without a record the search is cancelled before the handler is asked, which is why "abc"
    // appears just once in the list checked at the end.
    EXPECT_EQ(CLMSymbolListMgr::DoSearchUI(&m_list, &m_table, nullptr, "abc", nullptr, 0, nullptr), IDCANCEL)
        << "no record to fill";

    // Installing a handler returns the one it replaces. The arbitrary result 7 shows that
    // DoSearchUI passes the handler's answer on unchanged.
    const bundled::SymbolSearchHandler previous = bundled::SetSymbolSearchHandler([](const char*, SymbolInfo*) { return 7; });
    EXPECT_EQ(CLMSymbolListMgr::DoSearchUI(&m_list, &m_table, nullptr, "", &m_info, 0, nullptr), 7);
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous("again", &m_info), IDOK) << "the first handler comes back";
    // An empty handler brings the dialog back for later searches; the returned one is the handler
    // that answered 7.
    EXPECT_TRUE(bundled::SetSymbolSearchHandler({}));

    EXPECT_EQ(texts, (std::vector<std::string> { "abc", "again" }));
    EXPECT_FALSE(dialogShown);
}

} // namespace
