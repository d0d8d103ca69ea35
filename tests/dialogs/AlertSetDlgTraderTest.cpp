// What the settings dialog offers a trader beyond editing: the added condition selected and in view,
// the symbol's quote beside the symbol box in the market's colours and following it, the Delete
// key, and the place and column widths it remembers in the host's option store across a restart.
#include "AlertSetDlgFixture.h"
#include "HistDlgFixture.h"
#include "tests/platform/ui/QtTestApp.h"

#include "host/bundled/AlertCenter.h"
#include "host/bundled/OptionStore.h"
#include "host/bundled/QuoteStore.h"
#include "host/bundled/RecordBuilder.h"
#include "platform/ui/WidgetBridge.h"
#include "support/RecordTypes.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

using testing_support::kList;
using testing_support::MakeCondition;
using testing_support::RecordingApp;
using testing_support::SetDlgDriver;
using testing_support::SetDlgTest;
using testing_support::Stored;
using testing_support::StringText;

// Keeps a quote of the symbol in the bundled quote store: the previous close and the last trade,
// raw prices in the symbol's hundredths.
void KeepQuote(const char* symbolId, std::int32_t previousClose, std::int32_t last)
{
    bundled::FeedEvent event;
    event.time = 90507;
    event.symbolId = symbolId;
    event.kind = 2;
    event.tickNo = 7;
    event.quoteFields = { { 6, previousClose } };
    event.tickFields = { { 48, last }, { 51, 5 } };
    event.quoteType = testing_support::TypeHolding(event.quoteFields, 24, bundled::QuoteTypeHolds);
    event.tickType = testing_support::TypeHolding(event.tickFields, 52, bundled::TickTypeHolds);
    std::vector<unsigned char> bytes = bundled::BuildRecord(event);
    bundled::QuoteStore::Instance().Keep(reinterpret_cast<AlertDataNotify::AlertData*>(bytes.data()), bytes.size());
}

enum class Hue { None, Red, Green, Dark };

// The colour of the text the control shows, read from its rendering: red or green when it holds
// such pixels, dark for text in the default colour, none for no text at all.
Hue RenderedHue(HWND control)
{
    const QImage image = detail::WidgetOf(control)->grab().toImage();
    int red = 0;
    int green = 0;
    int dark = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                ++red;
            else if (c.green() > 90 && c.red() < 60 && c.blue() < 60)
                ++green;
            else if (c.red() < 90 && c.green() < 90 && c.blue() < 90)
                ++dark;
        }
    }
    if (red > 5 && green == 0)
        return Hue::Red;
    if (green > 5 && red == 0)
        return Hue::Green;
    if (dark > 5 && red == 0 && green == 0)
        return Hue::Dark;
    return Hue::None;
}

const char* HueName(Hue hue)
{
    switch (hue) {
    case Hue::None: return "none";
    case Hue::Red: return "red";
    case Hue::Green: return "green";
    case Hue::Dark: return "dark";
    }
    return "?";
}

// The settings dialog with a host whose option store the history window's host hands out, as the
// host application connects it; the quote store is emptied around each test.
class SettingsTrader : public SetDlgTest {
protected:
    void SetUp() override
    {
        SetDlgTest::SetUp();
        bundled::QuoteStore::Instance().Clear();
    }
    void TearDown() override
    {
        // The bundled host's services outlive the test: they forget the history window and the
        // test's option file.
        manager.RemoveAlertHistDlg(&bundled::App());
        bundled::UseOptionsFile(folder / "unused.conf");
        bundled::QuoteStore::Instance().Clear();
        SetDlgTest::TearDown();
    }
    void Connect(IKTApp& host)
    {
        ASSERT_NE(manager.AlertHistDlg(), nullptr);
        manager.AddAlertHistDlg(&host);
    }

    RecordingApp app;
};

TEST_F(SettingsTrader, AddSelectsTheNewConditionAndScrollsItIntoView)
{
    // More conditions than the list shows at once, so that the appended row starts out of view.
    std::vector<Stored> many;
    std::vector<std::string> values;
    for (int i = 0; i < 30; ++i)
        values.push_back(std::to_string(600 + i) + ".0000");
    for (const std::string& value : values)
        many.push_back({ "2330.TW", MakeCondition(2, 48, 1, value.c_str(), "0.0000", 1, "") });
    Start(many);
    Run("", [&](SetDlgDriver& d) {
        ASSERT_EQ(d.SelectedRows(), std::vector<int> { 0 });
        d.SetText(IDC_SET_SYMBOL, "2454");
        ASSERT_TRUE(d.Choose(IDC_SET_FIELD, 48));
        ASSERT_TRUE(d.Choose(IDC_SET_CONDITION, 2));
        d.SetText(IDC_SET_VALUE1, "900");
        d.Command(IDC_SET_ADD);
        ASSERT_TRUE(boxes.empty()) << boxes.front();
        ASSERT_EQ(d.Rows(), 31);
        const int added = 30;
        EXPECT_EQ(d.Cell(added, 0), "聯發科(2454)  ");
        EXPECT_EQ(d.SelectedRows(), std::vector<int> { added });
        EXPECT_TRUE(d.Enabled(IDC_SET_MODIFY));
        EXPECT_TRUE(d.Enabled(IDC_SET_DELETE));

        CRect client;
        d.List().GetClientRect(&client);
        CRect header;
        d.List().GetHeaderCtrl()->GetWindowRect(&header);
        CRect row;
        ASSERT_TRUE(d.List().GetItemRect(added, &row, LVIR_BOUNDS));
        EXPECT_GE(row.top, header.Height()) << "below the header";
        EXPECT_LE(row.bottom, client.bottom) << "inside the viewport";

        // Modify now acts on the added condition.
        d.SetText(IDC_SET_VALUE1, "950");
        d.Command(IDC_SET_MODIFY);
        EXPECT_STREQ(d.ConditionOf(added).Value1, "950.0000");
    });
}

TEST_F(SettingsTrader, TheQuoteBesideTheSymbolFollowsItInTheMarketsColours)
{
    Start(kList);
    Connect(app);
    KeepQuote("2330.TW", 104500, 104550);
    KeepQuote("2317.TW", 10000, 9950);
    KeepQuote("2603.TW", 5000, 5000);
    // Columns: the colour option (none: never set), symbol typed and searched, the quote shown and
    // its colour. Prices from the quotes kept above, at the symbols' two decimals.
    const struct {
        std::optional<int> upGreen;
        const char* symbol;
        const char* quote;
        Hue hue;
    } cases[] = {
        { std::nullopt, "2330", "1045.50  +0.50", Hue::Red },
        { std::nullopt, "2317", "99.50  -0.50", Hue::Green },
        { std::nullopt, "2603", "50.00  0.00", Hue::Dark },
        { std::nullopt, "2454", "", Hue::None },
        { 0, "2330", "1045.50  +0.50", Hue::Red },
        { 1, "2330", "1045.50  +0.50", Hue::Green },
        { 1, "2317", "99.50  -0.50", Hue::Red },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.symbol << " m_bUpGreen " << (c.upGreen ? std::to_string(*c.upGreen) : "unset"));
        app.options.options.clear();
        if (c.upGreen)
            app.options.options["m_bUpGreen"] = *c.upGreen;
        Run("2330.TW", [&](SetDlgDriver& d) {
            d.SetText(IDC_SET_SYMBOL, c.symbol);
            EXPECT_EQ(d.Text(IDC_SET_QUOTE), "") << "a typed text names no symbol yet";
            d.Command(IDC_SET_SEARCH);
            EXPECT_EQ(d.Text(IDC_SET_QUOTE), c.quote);
            QApplication::processEvents();
            EXPECT_STREQ(HueName(RenderedHue(d.Item(IDC_SET_QUOTE))), HueName(c.hue));
        });
    }
}

TEST_F(SettingsTrader, TheQuoteShowsForTheOpenedAndTheClickedCondition)
{
    Start(kList);
    KeepQuote("2317.TW", 10000, 10100);
    Run("2317.TW", [&](SetDlgDriver& d) { EXPECT_EQ(d.Text(IDC_SET_QUOTE), "101.00  +1.00"); });
    Run("", [&](SetDlgDriver& d) {
        for (int row = 0; row < d.Rows(); ++row) {
            d.ClickRow(row, false);
            const std::string id = static_cast<CAlertItem*>(d.ConditionOf(row).Owner)->GetID();
            SCOPED_TRACE(id);
            EXPECT_EQ(d.Text(IDC_SET_QUOTE), id == "2317.TW" ? "101.00  +1.00" : "") << "nothing for a symbol without a quote";
        }
    });
}

TEST_F(SettingsTrader, TheQuoteFollowsTheMarketWhileTheDialogIsOpen)
{
    Start(kList);
    KeepQuote("2317.TW", 10000, 10100);
    Run("2317.TW", [&](SetDlgDriver& d) {
        ASSERT_EQ(d.Text(IDC_SET_QUOTE), "101.00  +1.00");
        // Columns: what the market does next (no last price: the quote store emptied), the line
        // shown once the dialog's timer has ticked, and its colour.
        const struct {
            std::optional<std::int32_t> last;
            const char* quote;
            Hue hue;
        } steps[] = {
            { 9950, "99.50  -0.50", Hue::Green },
            { std::nullopt, "", Hue::None },
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.quote);
            if (step.last)
                KeepQuote("2317.TW", 10000, *step.last);
            else
                bundled::QuoteStore::Instance().Clear();
            ASSERT_TRUE(testing_support::PumpUntil([&] { return d.Text(IDC_SET_QUOTE) == step.quote; }))
                << "still " << d.Text(IDC_SET_QUOTE);
            QApplication::processEvents();
            EXPECT_STREQ(HueName(RenderedHue(d.Item(IDC_SET_QUOTE))), HueName(step.hue));
        }
    });
}

TEST_F(SettingsTrader, DeleteKeyAsksAsTheDeleteButtonDoes)
{
    Start(kList);
    // Columns: the answer to the question, the rows left.
    const struct {
        int answer;
        int rows;
    } cases[] = { { IDNO, 3 }, { IDYES, 2 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == IDYES ? "yes" : "no");
        boxes.clear();
        Run("", [&](SetDlgDriver& d) {
            ASSERT_EQ(d.SelectedRows(), std::vector<int> { 0 });
            const std::string first = d.Cell(0, 1);
            answers = { c.answer };
            testing_support::PressKey(d.Item(IDC_SET_LIST), Qt::Key_Delete);
            EXPECT_EQ(boxes, std::vector<std::string> { StringText(IDS_CONFIRM_DELETE) });
            EXPECT_EQ(d.Rows(), c.rows);
            EXPECT_EQ(d.RowOf(first) >= 0, c.answer == IDNO);
            // A key in another control deletes nothing.
            testing_support::PressKey(d.Item(IDC_SET_NOTE), Qt::Key_Delete);
            EXPECT_EQ(d.Rows(), c.rows);
            EXPECT_EQ(boxes.size(), 1U);
        });
    }
}

// The file's identity: the store replaces the file on every save, so an unchanged one was not
// written.
ino_t FileNode(const fs::path& file)
{
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status.st_ino;
}

TEST_F(SettingsTrader, PlaceAndChosenColumnWidthsSurviveARestart)
{
    const fs::path options = folder / "host.conf";
    bundled::UseOptionsFile(options);
    Start(kList);
    Connect(bundled::App());

    CPoint opened;
    std::vector<int> fitted;
    Run("", [&](SetDlgDriver& d) {
        CRect frame;
        d.Dialog().GetWindowRect(&frame);
        opened = frame.TopLeft();
        for (int column = 0; column < 5; ++column)
            fitted.push_back(d.List().GetColumnWidth(column));
    });
    EXPECT_FALSE(fs::exists(options)) << "a dialog the user left as it was writes nothing";

    Run("", [&](SetDlgDriver& d) {
        d.Dialog().SetWindowPos(nullptr, opened.x + 40, opened.y + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        d.List().SetColumnWidth(2, fitted[2] + 57);
        // An edit fits the columns again, except the one the user sized.
        d.SetText(IDC_SET_SYMBOL, "2454");
        d.SetText(IDC_SET_VALUE1, "900");
        d.Command(IDC_SET_ADD);
        EXPECT_EQ(d.List().GetColumnWidth(2), fitted[2] + 57);
    });
    ASSERT_TRUE(fs::exists(options));
    const auto stored = [](const char* name) {
        auto* service = static_cast<IKTAppOptionService*>(bundled::App().GetAppService(IKTApp::kOptionService));
        return service->GetAppOption(name, -12345);
    };

    // The next start reads the file afresh.
    bundled::UseOptionsFile(options);
    EXPECT_EQ(stored("AlertSetDlg.x"), opened.x + 40);
    EXPECT_EQ(stored("AlertSetDlg.y"), opened.y + 30);
    EXPECT_EQ(stored("AlertSetDlg.col2"), fitted[2] + 57);
    for (const char* untouched : { "AlertSetDlg.col0", "AlertSetDlg.col1", "AlertSetDlg.col3", "AlertSetDlg.col4" })
        EXPECT_EQ(stored(untouched), -12345) << untouched << ": the user left it to the fitting";
    const ino_t written = FileNode(options);
    Run("", [&](SetDlgDriver& d) {
        CRect frame;
        d.Dialog().GetWindowRect(&frame);
        EXPECT_EQ(frame.TopLeft(), CPoint(opened.x + 40, opened.y + 30));
        EXPECT_EQ(d.List().GetColumnWidth(2), fitted[2] + 57);
        EXPECT_EQ(d.List().GetColumnWidth(0), fitted[0]);
    });
    EXPECT_EQ(FileNode(options), written) << "an unchanged layout is not written again";

    // A place off every screen (another monitor's, gone since) is ignored.
    static_cast<IKTAppOptionService*>(bundled::App().GetAppService(IKTApp::kOptionService))
        ->SetAppOption("AlertSetDlg.x", 100000);
    Run("", [&](SetDlgDriver& d) {
        CRect frame;
        d.Dialog().GetWindowRect(&frame);
        EXPECT_EQ(frame.TopLeft(), opened);
    });
}

} // namespace
