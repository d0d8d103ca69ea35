// The watch list's table and chart, and their shared refresh.
#include "apps/vuredod-host/WatchPanel.h"

#include "apps/vuredod-host/HostTexts.h"
#include "host/KTApp.h"
#include "host/bundled/AlertCenter.h"
#include "host/bundled/SymbolDirectory.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace detail {
namespace {

// Keeps a quote table and a price chart in step with one feed. A refresh, from the timer or a
// caller, hands the feed's changes to the table model and then rebuilds the chart if something it
// draws has changed. A change of the current row goes straight to the chart. The two paths share
// m_chartStale, which forces a rebuild, and the remembered symbol, revision, points and alerts,
// which let an unchanged chart be skipped.
bool UpGreen()
{
    auto* const options = static_cast<IKTAppOptionService*>(bundled::App().GetAppService(IKTApp::kOptionService));
    // A missing option service counts as the option being off.
    return options != nullptr && options->GetAppOption(kUpGreenOption, 0) != 0;
}

} // namespace

// The widgets and the timer belong to their Qt parents; the feed alone is held by the panel's own
// pointer.
WatchPanel::WatchPanel(bool traditional, QWidget* parent, Refreshing refreshing)
    : QWidget(parent), m_traditional(traditional), m_feed(std::make_unique<bundled::QuoteFeed>())
{
    auto* const layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_hint = new QLabel(UiText(HostText::WatchListEmpty, traditional), this);
    layout->addWidget(m_hint);

    auto* const splitter = m_splitter = new QSplitter(Qt::Horizontal, this);
    m_model = new QuoteTableModel(traditional, this);
    m_table = new QTableView(splitter);
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_chart = new PriceChart(traditional, splitter);
    splitter->addWidget(m_table);
    splitter->addWidget(m_chart);
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    // Connected after setModel, which gives the view a new selection model; a connection made
    // earlier would stay with the old one.
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        m_chartStale = true;
        RefreshChart();
    });
    if (refreshing == Refreshing::Timed) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, [this] { Refresh(); });
        m_timer->start(kRefreshMs);
    }
}

WatchPanel::~WatchPanel() = default;

void WatchPanel::SetSymbols(const std::vector<std::string>& symbolIDs)
{
    // Copied first, because the Refresh below runs RefreshChart, which overwrites or clears
    // m_chartSymbol.
    const std::string selected = m_chartSymbol;
    m_model->SetSymbols(symbolIDs);
    m_hint->setVisible(symbolIDs.empty());
    m_chartStale = true;
    Refresh();
    // With no rows, Refresh has already emptied the chart, so there is nothing to select or fit.
    if (m_model->rowCount() == 0)
        return;
    // Row 0 stands when the earlier symbol is gone from the list; if it is listed twice, the later
    // row wins.
    int row = 0;
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (m_model->SymbolAt(i) == selected)
            row = i;
    }
    m_table->selectRow(row);
    FitTable();
}

void WatchPanel::Select(const std::string& symbolID)
{
    for (int i = 0; i < m_model->rowCount(); ++i) {
        if (m_model->SymbolAt(i) == symbolID)
            m_table->selectRow(i);
    }
}

void WatchPanel::FitTable()
{
    // Prices that arrive later may be wider than the ones fitted to: room for a wide price is kept.
    const int priceWidth = m_table->fontMetrics().horizontalAdvance(QStringLiteral("+00000.00%")) + 12;
    m_table->resizeColumnsToContents();
    int width = m_table->frameWidth() * 2 + m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (int column = 0; column < QuoteTableModel::ColumnCount; ++column) {
        if (column >= QuoteTableModel::Last)
            m_table->setColumnWidth(column, std::max(m_table->columnWidth(column), priceWidth));
        width += m_table->columnWidth(column);
    }
    // The chart gets what the table leaves, but never less than its minimum hint: in a splitter of
    // 1000 a table of 400 leaves 600, while in one of 300 the difference is -100 and the hint is
    // used.
    m_splitter->setSizes({ width, std::max(m_splitter->width() - width, m_chart->minimumSizeHint().width()) });
}

// Repaints nothing itself: the emptied prices show at the next Refresh.
void WatchPanel::NewSession()
{
    m_feed->Clear();
    m_model->Invalidate();
    m_chartStale = true;
}

int WatchPanel::Refresh()
{
    // The colour option is read at every refresh, so a change of it needs no notification.
    const int rows = m_model->Refresh(*m_feed, m_feed->TakeChanged(), UpGreen());
    RefreshChart();
    return rows;
}

int WatchPanel::SelectedRow() const
{
    const QModelIndex current = m_table->selectionModel()->currentIndex();
    // Gives -1 when no row is current or the index lies beyond the model's rows.
    return current.isValid() && current.row() < m_model->rowCount() ? current.row() : -1;
}

void WatchPanel::RefreshChart()
{
    const int row = SelectedRow();
    if (row < 0) {
        m_chartSymbol.clear();
        m_chart->SetModel({});
        return;
    }
    const std::string& symbolID = m_model->SymbolAt(row);
    const std::string& readId = m_model->ReadIdAt(row);
    if (symbolID != m_chartSymbol) {
        m_chartSymbol = symbolID;
        // The last symbol's revision and points must not carry over into the series read below.
        m_chartRevision = 0;
        m_chartPoints.clear();
        m_chartStale = true;
    }
    // The alerts are read every time: the settings dialog and the day's firings change them
    // without the records saying so. The read holds the manager's lock only for the copy.
    ChartAlerts alerts = ReadChartAlerts(symbolID, m_traditional);
    // Read ahead of the test, not inside it, so that a stale chart also gets the newest points.
    const bool moved = m_feed->SeriesSince(readId, m_chartRevision, m_chartPoints);
    if (!moved && !m_chartStale && alerts == m_chartAlerts)
        return;
    m_chartAlerts = std::move(alerts);
    m_chartStale = false;

    const bundled::SymbolRecord* const symbol = bundled::CurrentDirectory().Find(symbolID);
    const int decimals = symbol != nullptr ? symbol->decimals : 0;
    std::int32_t close = symbol != nullptr ? symbol->previousClose : bundled::kNoPrice;
    // A previous close from the feed takes precedence over the directory's.
    if (const auto quote = m_feed->Latest(readId); quote && quote->previousClose != bundled::kNoPrice)
        close = quote->previousClose;
    // Prices are scaled integers: 104550 with 2 decimals becomes 1045.5. Without a close the chart
    // gets no value, not a zero.
    const std::optional<double> previousClose
        = close != bundled::kNoPrice ? std::optional<double>(close / std::pow(10.0, decimals)) : std::nullopt;
    // Trimmed below, so that an empty name or code leaves no stray space.
    const QString title = m_model->data(m_model->index(row, QuoteTableModel::Name), Qt::DisplayRole).toString()
        + QStringLiteral(" ") + m_model->data(m_model->index(row, QuoteTableModel::Code), Qt::DisplayRole).toString();
    m_chart->SetModel(MakeChartModel(title.trimmed(), decimals, previousClose, m_chartPoints, m_chartAlerts));
}

} // namespace detail
