// The settings dialog's remembered layout: its place and the widths of the list's columns that the
// user chose, kept in the host's option store as "AlertSetDlg.x", "AlertSetDlg.y" and
// "AlertSetDlg.col0" to "AlertSetDlg.col4". The dialog has a fixed size, so no size is kept.
#include "dialogs/AlertSetDlg.h"

namespace {

constexpr char kLayoutName[] = "AlertSetDlg";

} // namespace

void CAlertSetDlg::RestoreLayout(int columns)
{
    m_setWidths.assign(static_cast<std::size_t>(columns), -1);
    m_userWidths.assign(static_cast<std::size_t>(columns), false);
    // Without an option store nothing is read or written, and the dialog behaves as it always did.
    IKTAppOptionService* const options = OptionService();
    if (options == nullptr)
        return;
    m_layout.emplace(options, kLayoutName);
    m_ptPlaced = m_layout->RestorePosition(*this);
    // 0 where no width was saved, and where the saved one is none: -1 and -2 would ask the list
    // to fit the column.
    const std::vector<int> widths = m_layout->ReadColumnWidths(columns);
    for (int column = 0; column < columns; ++column) {
        const int width = widths[static_cast<std::size_t>(column)];
        if (width <= 0)
            continue;
        m_lstAlert.SetColumnWidth(column, width);
        m_setWidths[static_cast<std::size_t>(column)] = m_lstAlert.GetColumnWidth(column);
        m_userWidths[static_cast<std::size_t>(column)] = true;
    }
}

bool CAlertSetDlg::IsUserWidth(int column)
{
    if (column < 0 || column >= static_cast<int>(m_userWidths.size()))
        return false;
    const auto at = static_cast<std::size_t>(column);
    // A width other than the one the dialog gave is the user's, dragged on the header.
    if (!m_userWidths[at] && m_setWidths[at] >= 0 && m_lstAlert.GetColumnWidth(column) != m_setWidths[at])
        m_userWidths[at] = true;
    return m_userWidths[at];
}

void CAlertSetDlg::SaveLayout()
{
    if (!m_layout)
        return;
    m_layout->SavePosition(*this, m_ptPlaced);
    if (m_lstAlert.GetSafeHwnd() == nullptr)
        return;
    for (int column = 0; column < static_cast<int>(m_userWidths.size()); ++column)
        if (IsUserWidth(column))
            m_layout->UpdateColumnWidth(column, m_lstAlert.GetColumnWidth(column));
}
