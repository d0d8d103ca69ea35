// The list view class's own state and default processing, and the Qt views it shows them with
// (defined with the views in ListCtrlView.cpp). For the list's sources only.
#pragma once

#include "platform/ui/ListCtrl.h"
#include "platform/ui/WindowClass.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class QHeaderView;
class QWidget;

namespace detail {

// The class's private message that answers its present LVS_ style bits, which ModifyStyle
// changes from (the window's creation style does not follow them).
inline constexpr UINT kListGetStyle = LVM_FIRST + 0xF0;

class ListModel;
class ListView;

struct ListRow {
    std::vector<std::string> texts;
    LPARAM data {};
    UINT state {};
};

struct ListColumn {
    std::string text;
    // The header item's format: alignment, HDF_STRING and the sort arrow.
    int format { HDF_STRING };
};

class ListClass final : public ClassBehaviour {
public:
    ListClass(HWND hwnd, QWidget& host, DWORD style);
    ~ListClass() override;
    bool WindowProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

    const std::vector<ListRow>& Rows() const { return m_rows; }
    std::vector<ListColumn>& Columns() { return m_columns; }
    const std::vector<ListColumn>& Columns() const { return m_columns; }
    DWORD ExStyle() const { return m_exStyle; }
    // The width a row's state image takes at column 0's left; 0 when the row shows none.
    int StateWidth(const ListRow& row) const;
    const CImageList* StateImages() const { return m_images[LVSIL_STATE]; }
    // A double click: the selection as for a click, then NM_DBLCLK.
    void DoubleClick(CPoint point, UINT keys);

private:
    struct Hit {
        int row { -1 };
        int column {};
        UINT flags { LVHT_NOWHERE };
    };

    bool ValidRow(int row) const { return row >= 0 && row < static_cast<int>(m_rows.size()); }
    bool ValidColumn(int column) const { return column >= 0 && column < static_cast<int>(m_columns.size()); }

    // The views' side (ListCtrlView.cpp).
    QHeaderView* HeaderView() const;
    void Repaint();
    void SetUpdates(bool on);
    void TakeFocus();
    void ScrollTo(int row);
    int PageRows() const;
    void UpdateRowHeight();
    int ColumnWidth(int column) const;
    void SetWidth(int column, int width);
    int ContentWidth(int column) const;
    int HeaderWidth(int column) const;
    // What the view's width leaves to column beside the other columns; 0 when nothing is left.
    int RestWidth(int column) const;
    Hit HitAt(CPoint point) const;
    BOOL ItemRect(int row, int column, int part, RECT& rect) const;
    // What the model tells its views around each change of rows and columns.
    void BeginRows(bool insert, int first, int last);
    void EndRows(bool insert);
    void BeginColumns(bool insert, int column);
    void EndColumns(bool insert);
    void BeginReset();
    void EndReset();
    void BeginLayout();
    void EndLayout();
    void CellChanged(int row, int column);
    void ColumnChanged(int column);

    // The class's side (ListCtrlClass.cpp).
    LRESULT InsertItem(const LVITEM& item);
    BOOL DeleteItem(int row);
    BOOL DeleteAllItems();
    BOOL GetItem(LVITEM& item) const;
    BOOL SetItem(const LVITEM& item);
    BOOL SetText(int row, int column, LPCSTR text);
    LRESULT InsertColumn(int index, const LVCOLUMN& column);
    BOOL DeleteColumn(int column);
    BOOL GetColumn(int column, LVCOLUMN& info) const;
    BOOL SetColumn(int column, const LVCOLUMN& info);
    BOOL SetItemState(int row, UINT state, UINT mask);
    int NextItem(int start, UINT flags) const;
    BOOL SortItems(PFNLVCOMPARE compare, LPARAM data);
    // Changes a row's state bits and tells the parent; false when nothing changed.
    bool ChangeState(int row, UINT state, UINT mask);
    void Select(int row, bool control, bool shift);
    void Click(CPoint point, UINT keys, UINT code);
    bool Key(UINT key);
    LRESULT Notify(UINT code, int row, int column, UINT oldState = 0, UINT newState = 0, UINT changed = 0);

    HWND m_hwnd;
    QWidget& m_host;
    DWORD m_style;
    DWORD m_exStyle {};
    std::vector<ListRow> m_rows;
    std::vector<ListColumn> m_columns;
    std::array<CImageList*, 3> m_images {};
    int m_anchor { -1 };
    // Deleted after the view and the header that show it.
    std::unique_ptr<ListModel> m_model;
    ListView* m_view;
    // Owns the header window until a wrapper subclasses it; the handle stays the same.
    std::unique_ptr<CHeaderCtrl> m_header;
    HWND m_headerWindow {};
};

} // namespace detail
