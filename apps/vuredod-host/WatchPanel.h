// The main window's watch list: the quote table of the symbols the history window sent, and the
// price chart of the one selected, refreshed together at most ten times a second.
#pragma once

#include "apps/vuredod-host/ChartAlerts.h"
#include "apps/vuredod-host/PriceChart.h"
#include "apps/vuredod-host/QuoteTable.h"
#include "host/bundled/QuoteFeed.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QSplitter;
class QTableView;
class QTimer;

namespace detail {

class WatchPanel final : public QWidget {
public:
    // The records only note what changed (the feed, on the proxy's thread); the panel looks at
    // each refresh, so that a burst of records costs one repaint of each row it moved.
    static constexpr int kRefreshMs = 100;
    // Manual leaves the refreshes to Refresh calls, so that tests decide when they happen.
    enum class Refreshing { Timed, Manual };

    WatchPanel(bool traditional, QWidget* parent, Refreshing refreshing = Refreshing::Timed);
    ~WatchPanel() override;
    WatchPanel(const WatchPanel&) = delete;
    WatchPanel& operator=(const WatchPanel&) = delete;

    // The watch list's symbols, in its order; the first is selected when nothing is.
    void SetSymbols(const std::vector<std::string>& symbolIDs);
    // Selects the symbol's row when it has one, which puts it on the chart.
    void Select(const std::string& symbolID);
    // Forgets the prices of the session before, as a session that starts from its first record
    // needs (the caller has stopped the player).
    void NewSession();
    // One refresh: the rows whose quotes moved, the colours when the option turned them, and the
    // chart when its symbol's prices or alerts changed. The number of rows repainted.
    int Refresh();

    QuoteTableModel& Model() { return *m_model; }
    QTableView& Table() { return *m_table; }
    PriceChart& Chart() { return *m_chart; }

private:
    void RefreshChart();
    int SelectedRow() const;
    // Columns wide enough for their texts, and the table as wide as its columns beside the chart.
    void FitTable();

    const bool m_traditional;
    std::unique_ptr<bundled::QuoteFeed> m_feed;
    QuoteTableModel* m_model {};
    QTableView* m_table {};
    PriceChart* m_chart {};
    QLabel* m_hint {};
    QSplitter* m_splitter {};
    QTimer* m_timer {};

    // What the chart was last made from, so that an unchanged symbol costs no copy.
    std::string m_chartSymbol;
    std::uint64_t m_chartRevision {};
    std::vector<bundled::PricePoint> m_chartPoints;
    ChartAlerts m_chartAlerts;
    bool m_chartStale = true;
};

} // namespace detail
