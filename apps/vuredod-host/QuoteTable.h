// The watch list as a quote table: code, name, last price, change and change in percent of each
// symbol, coloured by the market's convention against the previous close.
#pragma once

#include "dialogs/HistColours.h"
#include "host/bundled/QuoteFeed.h"

#include <QAbstractTableModel>
#include <QColor>

#include <cstdint>
#include <string>
#include <vector>

namespace detail {

// A price above the previous close is red and below it green (or the reverse with upGreen, the
// option kUpGreenOption), in the history window's colours; an unchanged one has no colour of its
// own (invalid), and takes the default text colour.
QColor DirectionColour(int direction, bool upGreen);

class QuoteTableModel final : public QAbstractTableModel {
public:
    enum Column { Code, Name, Last, Change, ChangePercent, ColumnCount };

    explicit QuoteTableModel(bool traditional, QObject* parent = nullptr);

    // The rows, one per symbol ID (process code page), in this order. Rows are made again only when
    // the list differs; every row then reads its quote at the next Refresh.
    void SetSymbols(const std::vector<std::string>& symbolIDs);
    const std::string& SymbolAt(int row) const { return m_rows.at(static_cast<std::size_t>(row)).symbolID; }
    const std::string& ReadIdAt(int row) const { return m_rows.at(static_cast<std::size_t>(row)).readId; }
    // Reads the quotes of the rows whose read IDs are in changed (all rows after SetSymbols or
    // when upGreen differs from the last refresh), and tells the views of the rows whose texts or
    // colours moved, one change per row. The number of rows told.
    int Refresh(const bundled::QuoteFeed& feed, const std::vector<std::string>& changed, bool upGreen);
    // Every row to be read again at the next Refresh, as after a new session.
    void Invalidate() { m_readAll = true; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        std::string symbolID;
        std::string readId;
        int decimals {};
        std::int32_t directoryClose = bundled::kNoPrice;
        QString code;
        QString name;
        QString last;
        QString change;
        QString changePercent;
        int direction {}; // -1 below the previous close, 0 equal or unknown, 1 above
    };
    // Whether the row's texts or direction moved.
    bool ReadRow(Row& row, const bundled::QuoteFeed& feed) const;

    const bool m_traditional;
    std::vector<Row> m_rows;
    bool m_upGreen = false;
    bool m_readAll = true;
};

} // namespace detail
