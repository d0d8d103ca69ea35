// The main window's quote table: its cells and colours after records, the colours the option
// turns round, and one repaint per moved row however many records came between two refreshes.
#include "apps/vuredod-host/QuoteTable.h"
#include "apps/vuredod-host/WatchPanel.h"

#include "host/bundled/OptionStore.h"
#include "host/bundled/ProxyControl.h"
#include "host/bundled/RecordBuilder.h"
#include "host/bundled/SymbolDirectory.h"
#include "platform/ui/QtWidgetApp.h"
#include "support/TempFolder.h"

#include <QBrush>
#include <QCoreApplication>
#include <QTableView>

#include <gtest/gtest.h>

namespace {

using detail::QuoteTableModel;

// A trade of the symbol at a raw price; with a close, the quote part carries the previous close.
void Trade(const char* symbolId, std::int32_t price, std::int32_t time = 90000)
{
    // Prices are raw integers with two decimals, so 105000 shows as 1050.00 in the table.
    bundled::FeedEvent event;
    event.time = time;
    event.symbolId = symbolId;
    event.kind = 2;
    event.tickType = 1;
    event.tickNo = 1;
    event.tickFields = { { 48, price } };
    const std::vector<unsigned char> record = bundled::BuildRecord(event);
    // A fatal assertion in a helper leaves only the helper: the calling test is marked failed but
    // goes on to its next line. The record's bytes live in the local vector, which lasts through
    // this call.
    ASSERT_TRUE(bundled::DeliverRecord(reinterpret_cast<const AlertDataNotify::AlertData*>(record.data()), record.size()));
}

// Counts what the table is told to repaint, and what its view paints.
class Repaints : public QObject {
public:
    // Counting starts at construction, so a test creates this after the changes it does not want
    // counted. It is declared after the panel and so goes first, which ends the connection and the
    // filter while the table still exists.
    explicit Repaints(detail::WatchPanel& panel)
    {
        // Signals are counted, not the rows they span: one signal covering two rows would add 1,
        // so the tests' expected 2 demands a signal per row.
        QObject::connect(&panel.Model(), &QAbstractItemModel::dataChanged, this, [this] { ++rows; });
        // A table view paints its cells on the viewport, so a filter on the view itself would miss
        // those paint events.
        panel.Table().viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        // False lets the event go on to the viewport; true would swallow the paint.
        return false;
    }
    int rows = 0;
    int paints = 0;
};

class QuoteTableTest : public testing::Test {
protected:
    void SetUp() override
    {
        testing_support::EnsureWidgetApp();
        bundled::InstallDirectory(bundled::SymbolDirectory::Bundled());
        bundled::UseOptionsFile(m_folder / "host.conf");
    }
    // No later test in the process reads or writes the user's own options.
    void TearDown() override { bundled::UseOptionsFile(m_folder / "unused.conf"); }

    static QString Cell(const QuoteTableModel& model, int row, int column)
    {
        return model.data(model.index(row, column), Qt::DisplayRole).toString();
    }
    // An invalid QColor means that the model gives no brush and the view's default applies.
    // Invalid colours compare equal, so the tests can expect QColor() for such cells.
    static QColor Colour(const QuoteTableModel& model, int row, int column)
    {
        const QVariant brush = model.data(model.index(row, column), Qt::ForegroundRole);
        return brush.isValid() ? brush.value<QBrush>().color() : QColor();
    }

    testing_support::TempFolder m_folder { "quote-table" };
};

TEST_F(QuoteTableTest, ShowsEachSymbolsQuoteColouredAgainstItsPreviousClose)
{
    detail::WatchPanel panel(true, nullptr, detail::WatchPanel::Refreshing::Manual);
    panel.SetSymbols({ "2330.TW", "2454.TW", "2882.TW", "0050.TW" });
    // Previous closes from the directory: 1045.00, 1325.00, 63.70; 0050 gets no record.
    Trade("2330.TW", 105000);
    // 25.00 below the close of 1325.00 is 1.887 %, shown as -1.89%; the 5.00 gained on 1045.00 is
    // 0.478 %, shown as +0.48%.
    Trade("2454.TW", 130000);
    // Exactly the previous close: a change of zero has no sign and no colour.
    Trade("2882.TW", 6370);
    panel.Refresh();

    const QColor red = detail::DirectionColour(1, false);
    const QColor green = detail::DirectionColour(-1, false);
    // With equal colours the swap tested at the end would prove nothing.
    ASSERT_NE(red, green);
    // columns: row, code, name, last, change, change %, colour of the three prices
    const struct {
        int row;
        const char* code;
        const char* name;
        const char* last;
        const char* change;
        const char* percent;
        QColor colour;
    } cases[] = {
        { 0, "2330", "台積電", "1050.00", "+5.00", "+0.48%", red },
        { 1, "2454", "聯發科", "1300.00", "-25.00", "-1.89%", green },
        { 2, "2882", "國泰金", "63.70", "0.00", "0.00%", QColor() },
        { 3, "0050", "元大台灣50", "--", "--", "--", QColor() },
    };
    const QuoteTableModel& model = panel.Model();
    ASSERT_EQ(model.rowCount(), 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(Cell(model, c.row, QuoteTableModel::Code), QString::fromUtf8(c.code));
        EXPECT_EQ(Cell(model, c.row, QuoteTableModel::Name), QString::fromUtf8(c.name));
        EXPECT_EQ(Cell(model, c.row, QuoteTableModel::Last), QString::fromUtf8(c.last));
        EXPECT_EQ(Cell(model, c.row, QuoteTableModel::Change), QString::fromUtf8(c.change));
        EXPECT_EQ(Cell(model, c.row, QuoteTableModel::ChangePercent), QString::fromUtf8(c.percent));
        for (const int column : { QuoteTableModel::Last, QuoteTableModel::Change, QuoteTableModel::ChangePercent })
            EXPECT_EQ(Colour(model, c.row, column), c.colour) << column;
        EXPECT_FALSE(Colour(model, c.row, QuoteTableModel::Name).isValid()) << "names keep the default colour";
    }

    // The reverse convention: the two coloured rows repaint, and nothing else does.
    Repaints repaints(panel);
    ASSERT_EQ(bundled::detail::SetOption(detail::kUpGreenOption, 1), "");
    // No record came in between: Refresh picks up the option by itself and returns the number of
    // rows it changed. The unchanged price and the row without a quote have no direction to turn
    // round.
    EXPECT_EQ(panel.Refresh(), 2);
    EXPECT_EQ(repaints.rows, 2);
    EXPECT_EQ(Colour(model, 0, QuoteTableModel::Last), green);
    EXPECT_EQ(Colour(model, 1, QuoteTableModel::Last), red);
    EXPECT_FALSE(Colour(model, 2, QuoteTableModel::Last).isValid());
}

TEST_F(QuoteTableTest, ABurstOfRecordsRepaintsEachMovedRowOnceAtTheNextRefresh)
{
    detail::WatchPanel panel(true, nullptr, detail::WatchPanel::Refreshing::Manual);
    panel.SetSymbols({ "2330.TW", "2454.TW", "2882.TW" });
    panel.resize(800, 300);
    panel.show();
    // The first layout and paints of the shown window must be over before counting starts, or they
    // would spoil the check for zero paints.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    Repaints repaints(panel);

    constexpr int kBurst = 500;
    for (int i = 0; i < kBurst; ++i) {
        // The times wrap after 59, so the final record, i = 499, carries 90019 although 90059 came
        // earlier. The price must follow arrival: 499 % 7 is 2, which gives 104600, or 1046.00.
        // The latest time, last sent at i = 479, would give 1046.50.
        Trade("2330.TW", 104500 + 50 * (i % 7), 90000 + i % 60);
        Trade("2454.TW", 132500 - 50 * (i % 5), 90000 + i % 60);
    }
    // Any repaint the records had queued would run here and be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(repaints.rows, 0) << "records alone repaint nothing";
    EXPECT_EQ(repaints.paints, 0);

    EXPECT_EQ(panel.Refresh(), 2) << "the untouched row stays as it is";
    EXPECT_EQ(repaints.rows, 2);
    QCoreApplication::processEvents();
    // Qt may merge the updates of both rows into one paint event, so only a lower bound holds.
    EXPECT_GE(repaints.paints, 1);
    EXPECT_EQ(Cell(panel.Model(), 0, QuoteTableModel::Last), QStringLiteral("1046.00")) << "the burst's last price";

    EXPECT_EQ(panel.Refresh(), 0) << "nothing came since";
    // 499 % 5 is 4, so this is 132300 again, the price the burst ended on. Its time differs, yet
    // that alone moves no row.
    Trade("2454.TW", 132500 - 50 * ((kBurst - 1) % 5));
    EXPECT_EQ(panel.Refresh(), 0) << "a record at the price shown changes no cell";
}

TEST_F(QuoteTableTest, ANewSessionForgetsThePricesOfTheOldOne)
{
    // The first argument picks the script of the names: false gives the Simplified form checked
    // below, true the Traditional one.
    detail::WatchPanel panel(false, nullptr, detail::WatchPanel::Refreshing::Manual);
    panel.SetSymbols({ "2330.TW" });
    Trade("2330.TW", 105000);
    panel.Refresh();
    ASSERT_EQ(Cell(panel.Model(), 0, QuoteTableModel::Last), QStringLiteral("1050.00"));
    EXPECT_EQ(Cell(panel.Model(), 0, QuoteTableModel::Name), QString::fromUtf8("台积电"));

    panel.NewSession();
    // The emptied quote reaches the cells through a refresh, which counts the row as changed.
    EXPECT_EQ(panel.Refresh(), 1);
    EXPECT_EQ(Cell(panel.Model(), 0, QuoteTableModel::Last), QStringLiteral("--"));
}

} // namespace
