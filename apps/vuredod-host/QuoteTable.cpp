// The quote table's model: rows of the watch list, read from the quote feed when it says so.
#include "apps/vuredod-host/QuoteTable.h"

#include "apps/vuredod-host/HostTexts.h"
#include "host/bundled/SymbolDirectory.h"

#include <QBrush>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace detail {
namespace {

// Turns a list of symbol IDs into display-ready table rows and keeps their prices current.
// SetSymbols builds the rows from the symbol directory with placeholder texts and marks them all
// for reading; Refresh then has ReadRow format the feed's quotes and signals the rows that moved.
// The texts and direction are stored in the row, so data only hands them out and never touches the
// feed. A new row therefore shows "--" until the first Refresh.
QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }

// Raw prices are integers scaled by a power of ten: 12345 with 2 decimals gives "123.45". The
// no-price marker has to be screened out before the call, since it would be formatted like a
// number.
QString Price(std::int64_t raw, int decimals)
{
    return QString::number(static_cast<double>(raw) / std::pow(10.0, decimals), 'f', decimals);
}

// Only a plus has to be added, because a negative number's text already carries its minus; zero
// stays bare.
QString Signed(const QString& text, std::int64_t value)
{
    return value > 0 ? QStringLiteral("+") + text : text;
}

} // namespace

QColor DirectionColour(int direction, bool upGreen)
{
    if (direction == 0)
        return {};
    // With upGreen false, a rise gives true != false, so red; with upGreen true it gives true !=
    // true, so green. A fall takes the other colour in both cases.
    return ToQColor((direction > 0) != upGreen ? kMarketRed : kMarketGreen);
}

QuoteTableModel::QuoteTableModel(bool traditional, QObject* parent) : QAbstractTableModel(parent), m_traditional(traditional) {}

void QuoteTableModel::SetSymbols(const std::vector<std::string>& symbolIDs)
{
    // The four-iterator form also compares lengths, and order counts. Returning early spares the
    // views a model reset, which would drop their selection.
    if (std::equal(symbolIDs.begin(), symbolIDs.end(), m_rows.begin(), m_rows.end(),
                   [](const std::string& id, const Row& row) { return id == row.symbolID; }))
        return;
    beginResetModel();
    m_rows.clear();
    for (const std::string& id : symbolIDs) {
        Row row;
        row.symbolID = id;
        // An ID the directory does not know still gets a row: it is read under its own ID, shows
        // that ID as its code, and has no name and 0 decimals.
        row.readId = id;
        row.code = QString::fromStdString(id);
        if (const bundled::SymbolRecord* const symbol = bundled::CurrentDirectory().Find(id)) {
            row.readId = symbol->readId;
            row.decimals = symbol->decimals;
            row.directoryClose = symbol->previousClose;
            row.code = QString::fromStdString(symbol->code);
            row.name = QString::fromStdString(m_traditional ? symbol->nameTraditional : symbol->nameSimplified);
        }
        row.last = row.change = row.changePercent = QStringLiteral("--");
        m_rows.push_back(std::move(row));
    }
    // Makes the next Refresh fill the new rows even if its list of changed IDs is empty.
    m_readAll = true;
    endResetModel();
}

bool QuoteTableModel::ReadRow(Row& row, const bundled::QuoteFeed& feed) const
{
    const std::optional<bundled::QuoteSnapshot> quote = feed.Latest(row.readId);
    QString last = QStringLiteral("--");
    QString change = last;
    QString percent = last;
    int direction = 0;
    if (quote && quote->last != bundled::kNoPrice) {
        last = Price(quote->last, row.decimals);
        // The feed's own previous close comes first; the directory's is the fallback.
        const std::int32_t close = quote->previousClose != bundled::kNoPrice ? quote->previousClose : row.directoryClose;
        // The close is the divisor below, so without a positive one only the last price is shown
        // and the direction stays 0.
        if (close != bundled::kNoPrice && close > 0) {
            const std::int64_t difference = static_cast<std::int64_t>(quote->last) - close;
            direction = difference > 0 ? 1 : difference < 0 ? -1 : 0;
            change = Signed(Price(difference, row.decimals), difference);
            // Rounds to whole hundredths of a percent first: a last of 10150 against 10000 gives
            // 150, shown as "+1.50%". The sign follows the rounded figure, so a rise of 1 on
            // 100000 reads "0.00%" without a plus.
            const double hundredths = std::round(static_cast<double>(difference) * 10000.0 / close);
            percent = Signed(QString::number(hundredths / 100.0, 'f', 2), static_cast<std::int64_t>(hundredths))
                + QStringLiteral("%");
        }
    }
    if (last == row.last && change == row.change && percent == row.changePercent && direction == row.direction)
        return false;
    row.last = last;
    row.change = change;
    row.changePercent = percent;
    row.direction = direction;
    return true;
}

int QuoteTableModel::Refresh(const bundled::QuoteFeed& feed, const std::vector<std::string>& changed, bool upGreen)
{
    // Has to be compared before m_upGreen is overwritten on the next line.
    const bool coloursTurned = upGreen != m_upGreen;
    m_upGreen = upGreen;
    const std::unordered_set<std::string> moved(changed.begin(), changed.end());
    int told = 0;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        Row& row = m_rows[i];
        bool repaint = false;
        if (m_readAll || moved.contains(row.readId))
            repaint = ReadRow(row, feed);
        // A turned colour option repaints coloured rows without reading their quotes again; rows
        // with direction 0 look the same either way.
        if (repaint || (coloursTurned && row.direction != 0)) {
            const int r = static_cast<int>(i);
            emit dataChanged(index(r, 0), index(r, ColumnCount - 1));
            ++told;
        }
    }
    m_readAll = false;
    return told;
}

int QuoteTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int QuoteTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant QuoteTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    const auto column = static_cast<Column>(index.column());
    switch (role) {
    case Qt::DisplayRole:
        switch (column) {
        case Code: return row.code;
        case Name: return row.name;
        case Last: return row.last;
        case Change: return row.change;
        case ChangePercent: return row.changePercent;
        case ColumnCount: break;
        }
        break;
    case Qt::ForegroundRole:
        // The code and name keep the default colour, as the market's own tables show them.
        if (column >= Last && row.direction != 0)
            return QBrush(DirectionColour(row.direction, m_upGreen));
        break;
    case Qt::TextAlignmentRole:
        return column >= Last ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        break;
    }
    return {};
}

QVariant QuoteTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    constexpr HostText kHeaders[] = { HostText::QuoteCode, HostText::QuoteName, HostText::QuoteLast,
                                      HostText::QuoteChange, HostText::QuoteChangePercent };
    // Checks the number of headers only; their order has to be kept in step with the Column enum
    // by hand.
    static_assert(std::size(kHeaders) == ColumnCount);
    if (section < 0 || section >= ColumnCount)
        return {};
    return UiText(kHeaders[section], m_traditional);
}

} // namespace detail
