// The history window's size and remembered layout: it opens large enough for ten rows and every
// column, and keeps the place, size, column widths and sort the user gave it in the host's
// option store, under "AlertHistDlg.*", for the next start.
#include "dialogs/AlertHistDlg.h"

#include "dialogs/AlertReportControl.h"
#include "dialogs/WindowLayout.h"
#include "host/KTApp.h"
#include "platform/ui/Screens.h"

#include <algorithm>

namespace {

// The prefix of the window's options.
constexpr const char* kLayoutName = "AlertHistDlg";
// The rows the grid shows at least when the screen has room for them.
constexpr int kFittedRows = 10;

} // namespace

IKTAppOptionService* CAlertHistDlg::OptionService() const
{
    return m_pKTApp != nullptr ? static_cast<IKTAppOptionService*>(m_pKTApp->GetAppService(IKTApp::kOptionService))
                               : nullptr;
}

void CAlertHistDlg::SetKTApp(IKTApp* app)
{
    m_pKTApp = app;
    if (app != nullptr && GetSafeHwnd() != nullptr)
        RestoreLayout();
}

void CAlertHistDlg::NotePlacement()
{
    CRect frame;
    GetWindowRect(&frame);
    CRect client;
    GetClientRect(&client);
    m_ptPlaced = frame.TopLeft();
    m_szPlaced = client.Size();
}

void CAlertHistDlg::FitWindowToGrid()
{
    if (GetSafeHwnd() == nullptr || m_pReport->GetSafeHwnd() == nullptr || m_bSizeRestored)
        return;
    CRect frame;
    GetWindowRect(&frame);
    CRect client;
    GetClientRect(&client);
    // A size the window did not give itself is the user's (or the host's), and stays.
    if (!(client.Size() == m_szPlaced))
        return;
    CRect grid;
    m_pReport->GetWindowRect(&grid);
    const CRect area = detail::WorkAreaFor(frame);
    const auto grownFor = [&](const CSize& wanted) {
        const int growX = std::max(0, static_cast<int>(wanted.cx - grid.Width()));
        const int growY = std::max(0, static_cast<int>(wanted.cy - grid.Height()));
        return detail::KeepInside(CRect(frame.TopLeft(), CSize(frame.Width() + growX, frame.Height() + growY)), area);
    };
    const CSize wanted = m_pReport->GetFittedSize(kFittedRows);
    CRect grown = grownFor(wanted);
    // A screen too narrow for every column leaves the horizontal scroll bar, whose height the
    // rows would lose.
    const int gridWidth = grid.Width() + grown.Width() - frame.Width();
    if (gridWidth < wanted.cx)
        grown = grownFor(m_pReport->GetFittedSize(kFittedRows, gridWidth));
    const CSize border(frame.Width() - client.Width(), frame.Height() - client.Height());
    // A window that a small screen already cuts is not made smaller still.
    const int cx = std::max(grown.Width() - border.cx, static_cast<int>(client.Width()));
    const int cy = std::max(grown.Height() - border.cy, static_cast<int>(client.Height()));
    if (cx == client.Width() && cy == client.Height())
        return;
    MoveWindow(grown.left, grown.top, cx, cy, TRUE);
    NotePlacement();
}

void CAlertHistDlg::OnShowWindow(BOOL show, UINT status)
{
    CXTResizeDialog::OnShowWindow(show, status);
    if (show)
        PostMessage(WM_ALERTHIST_KEEP_ON_SCREEN);
}

LRESULT CAlertHistDlg::KeepOnScreen(WPARAM, LPARAM)
{
    CRect frame;
    GetWindowRect(&frame);
    const CRect inside = detail::KeepInside(frame, detail::WorkAreaFor(frame));
    if (inside == frame)
        return 0;
    CRect client;
    GetClientRect(&client);
    const bool ours = client.Size() == m_szPlaced && frame.TopLeft() == m_ptPlaced;
    MoveWindow(inside.left, inside.top, client.Width() - (frame.Width() - inside.Width()),
               client.Height() - (frame.Height() - inside.Height()), TRUE);
    // The window's own placement stays its own; a user's place is the user's still.
    if (ours)
        NotePlacement();
    return 0;
}

void CAlertHistDlg::RestoreLayout()
{
    if (m_bLayoutRestored || GetSafeHwnd() == nullptr)
        return;
    const detail::WindowLayout layout(OptionService(), kLayoutName);
    if (!layout.HasStore())
        return;
    m_bLayoutRestored = true;

    if (m_pReport->GetSafeHwnd() != nullptr) {
        CXTPReportColumns* const columns = m_pReport->GetColumns();
        const std::vector<int> widths = layout.ReadColumnWidths(HistRowStore::kColumnCount);
        bool any = false;
        for (int i = 0; i < HistRowStore::kColumnCount; ++i) {
            CXTPReportColumn* const column = columns->GetAt(i);
            if (column != nullptr && column->IsResizable() && widths[static_cast<std::size_t>(i)] > 0) {
                column->SetWidth(widths[static_cast<std::size_t>(i)]);
                any = true;
            }
        }
        const std::optional<int> sortColumn = layout.ReadValue("sortColumn");
        const std::optional<int> ascending = layout.ReadValue("sortAscending");
        if (sortColumn && ascending && *sortColumn >= 0 && *sortColumn < HistRowStore::kColumnCount) {
            const bool up = *ascending != 0;
            // The store knows only header clicks: a second click turns the direction.
            WithRows(
                [&](HistRowStore& rows) {
                    rows.SetSortColumn(*sortColumn);
                    if (rows.IsAscending(*sortColumn) != up)
                        rows.SetSortColumn(*sortColumn);
                    rows.ResortRows();
                    m_filter.Rebuild(rows);
                    return true;
                },
                false);
            columns->SetSortColumn(columns->GetAt(*sortColumn), up ? TRUE : FALSE);
            any = true;
        }
        if (any) {
            m_pReport->Populate();
            m_pReport->AdjustLayout();
        }
    }
    if (layout.RestorePlacement(*this)) {
        m_bSizeRestored = true;
        NotePlacement();
    } else {
        FitWindowToGrid();
    }
}

void CAlertHistDlg::SaveLayout()
{
    const detail::WindowLayout layout(OptionService(), kLayoutName);
    if (!layout.HasStore() || GetSafeHwnd() == nullptr)
        return;
    CRect frame;
    GetWindowRect(&frame);
    CRect client;
    GetClientRect(&client);
    if (!(frame.TopLeft() == m_ptPlaced) || !(client.Size() == m_szPlaced)) {
        layout.SavePlacement(*this);
        NotePlacement();
    }
    if (m_bColumnsChanged && m_pReport->GetSafeHwnd() != nullptr) {
        CXTPReportColumns* const columns = m_pReport->GetColumns();
        for (int i = 0; i < HistRowStore::kColumnCount; ++i)
            if (const CXTPReportColumn* column = columns->GetAt(i); column != nullptr && column->IsResizable())
                layout.SaveColumnWidth(i, column->GetWidth());
        m_bColumnsChanged = false;
    }
    if (m_bSortChanged) {
        const auto [column, ascending] = WithRows(
            [](HistRowStore& rows) { return std::pair(rows.GetSortColumn(), rows.IsAscending(rows.GetSortColumn())); },
            std::pair(-1, false));
        if (column >= 0) {
            layout.SaveValue("sortColumn", column);
            layout.SaveValue("sortAscending", ascending ? 1 : 0);
        }
        m_bSortChanged = false;
    }
}

void CAlertHistDlg::OnColumnWidthChanged(NMHDR*, LRESULT* result)
{
    if (result != nullptr)
        *result = 0;
    m_bColumnsChanged = true;
}

void CAlertHistDlg::OnDestroy()
{
    SaveLayout();
    CXTResizeDialog::OnDestroy();
}
