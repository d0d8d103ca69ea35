// The alert notice and history window: the newest alert in large type above a grid of every alert
// since the last clear, fed from any thread through two queues and drained on its own thread.
#pragma once

#include "dialogs/HistFilter.h"
#include "dialogs/HistRowStore.h"
#include "dialogs/HistRowTexts.h"
#include "host/IKTSymbolAlertDataEvent.h"
#include "host/KTSymbolAlertCenterDataItem.h"
#include "platform/core/Array.h"
#include "platform/core/CString.h"
#include "platform/core/Sync.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Font.h"
#include "platform/xtp/ResizeDialog.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAlertReportControl;
class CImageList;
class CSymbolTableMgr;
class CVuRedodMgr;
class IKTAlertDataService;
class IKTApp;
class IKTAppOptionService;

namespace detail {
class RowSelection;
} // namespace detail

// The refresh the host may ask for: the grid is told the row count again and repopulated.
inline constexpr UINT WM_ALERTHIST_REFRESH = WM_USER + 101;
// Posted when the window is shown, once the window system has given it its frame: the frame is
// kept within the screen's work area.
inline constexpr UINT WM_ALERTHIST_KEEP_ON_SCREEN = WM_USER + 102;

class CAlertHistDlg : public CXTResizeDialog, public IKTSymbolAlertDataEvent {
public:
    CAlertHistDlg(const CString& dataFolder, CVuRedodMgr* alertMgr, CWnd* parent);
    ~CAlertHistDlg() override;

    // Until the host application is set, arrivals are refused and queued items discarded. The
    // first host with an option service gives the window its remembered layout
    // (AlertHistDlgLayout.cpp).
    void SetKTApp(IKTApp* app);
    IKTApp* GetKTApp() const { return m_pKTApp; }
    // The manager the window works for (its trades, look-ups and settings).
    CVuRedodMgr* GetAlertMgr() const { return m_pAlertMgr; }
    void SetDataFolder(const CString& folder) { m_sDataFolder = folder; }
    // 1 hides the window and stops it coming up on new alerts (the check box is checked).
    void SetNoShowOnTrigger(int bNoShow);
    BOOL IsShowOnTrigger() const { return m_bShowOnTrigger; }
    // Writes today's history map to the day's file; true without writing when the map is empty.
    bool SaveHistory();
    // The day's file SaveHistory writes: the data folder and the current date's file name.
    CString HistoryFile() const;
    // Widens the columns to the newest row's texts; best-fits an empty grid.
    void FitColumns();
    // Adds a copy of item to the item queue and asks the host's service to have it drained; always
    // returns 0.
    virtual int QueueAlertCenterItem(const KTSymbolAlertCenterDataItem& item);

    // IKTSymbolAlertDataEvent
    int OnAlertCenterItem(boost::shared_ptr<KTSymbolAlertCenterDataItem> item) override;
    void OnAlertSinkNotify(int code) override;
    int OnAlertCenterReset() override;
    int OnAlertCenterEvent(int, int, int) override { return 1; }
    int OnAlertCenterEvent(int, int) override { return 1; }
    int OnAlertCenterEvent(int) override { return 0; }

    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL OnInitDialog() override;
    // Hides the window; it lives on until the manager destroys it.
    void OnCancel() override;

    // The grid and its rows; each call below takes m_csRows itself.
    CAlertReportControl* GetReport() const { return m_pReport.get(); }
    bool InitColumns();
    // Turns one item into a row (after showing it in the notice area); false when nothing was added.
    bool AddRow(const KTSymbolAlertCenterDataItem* item);
    CString GetCellText(int row, int column);
    bool SetSortColumn(int column);
    void ResortRows();
    boost::shared_ptr<CVirtualListData> GetRowCopy(int row);
    int FindRow(const CVirtualListData& row);
    int GetRowCount();
    bool CollectSymbolIDs(CString& out);
    void RememberSelection(detail::RowSelection& selection, int row);
    int RestoreSelection(detail::RowSelection& selection);
    // Empties the grid and today's history map; the notice area and the history file stay.
    void ClearRows();

    // The snooze choices of a row's menu, in the menu's order: from the later of now (on the
    // symbol's wall clock) and the row's own alert time, 15 minutes, an hour, or to the end of
    // that day.
    enum class Snooze { QuarterHour = 1, Hour, RestOfDay };
    // The menu of a row the user right-clicked, at a screen point (AlertHistDlgMenu.cpp): order,
    // add to the watch list, the settings on the row's condition, disable it, the snooze choices,
    // copy. Each item is a command (ID_HIST_ROW_*) sent to this window.
    void ShowRowMenu(int row, CPoint screen);
    // The menu of the selected row, below its cell, as the menu key and Shift+F10 open it; false
    // when no row is selected.
    bool ShowSelectedRowMenu();
    // The row the row commands act on: the one whose menu is open, else the selected one; -1
    // when there is neither.
    int CommandRow();
    // Snoozes the alert-list condition that fired the row (its symbol, condition text and note)
    // and saves the list; false, after a message, when the list no longer holds it.
    bool SnoozeRowCondition(int row, Snooze choice);
    // The row's order, as its action cell places it; false for a row that is not there.
    bool OrderRow(int row);
    // Adds the row's symbol to the host's watch list; false without the host or the row.
    bool AddRowToWatchList(int row);
    // Runs the settings dialog modally on the row's condition, selected for editing (on the row's
    // symbol alone when the list no longer holds it).
    bool OpenRowSettings(int row);
    // Unchecks the row's condition and saves the alert list, as the settings dialog's OK does;
    // false, after a message, when the list no longer holds it or the save fails (nothing is
    // changed then).
    bool DisableRowCondition(int row);
    // The row's texts in the shown columns but the action's, in display order, tab-separated;
    // empty for a row that is not there.
    CString RowText(int row);
    // Puts RowText on the clipboard; false for a row that is not there or without a clipboard.
    bool CopyRow(int row);
    // The colour of a cell's text: the trigger value's market colour, none for the default.
    std::optional<COLORREF> GetCellColour(int row, int column);

    // The rows the grid shows are those holding text in one of their cells (ASCII letters in
    // either case); empty shows every row. The filter box's text (AlertHistDlgFilter.cpp).
    void SetFilterText(const CString& text);
    CString GetFilterText();

    // The notice area as it stands.
    const CString& GetHeadline() const { return m_sHeadline; }
    const CString& GetDetail() const { return m_sDetail; }
    const CRect& GetHeadlineRect() const { return m_rcHeadline; }
    const CRect& GetHeadlineInitRect() const { return m_rcHeadlineInit; }
    const CUIntArray& GetColumnWidths() const { return m_arColWidth; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    void PostNcDestroy() override;
    // The row menu's commands (AlertHistDlgMenu.cpp), then the message map.
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void OnSize(UINT type, int cx, int cy);
    // Writes what the user changed of the layout before the window goes.
    void OnDestroy();
    void OnShowWindow(BOOL show, UINT status);
    LRESULT KeepOnScreen(WPARAM, LPARAM);
    void OnFilterChange();
    void OnColumnWidthChanged(NMHDR* notify, LRESULT* result);
    void OnPaint();
    void OnChkNoShow();
    void OnBtnSetup();
    void OnBtnAddWatch();
    // Writes the grid's rows as it shows them to a CSV file the user chooses.
    void OnBtnExport();
    void OnOrderAction(NMHDR* notify, LRESULT* result);
    LRESULT RefreshRows(WPARAM, LPARAM);
    int ShowDlgMessage(LPCTSTR text, UINT flags);

    DECLARE_MESSAGE_MAP()

private:
    // The host's alert-data service; null without the host or the service.
    IKTAlertDataService* AlertService() const;
    void UpdateNotice(const KTSymbolAlertCenterDataItem& item);
    // Fits the headline font to m_sHeadline in m_rcHeadline and gives it to the headline static.
    void FitHeadlineFont();
    // Hands the grid a new record for the store's row count.
    void AttachRecord(int rowCount);
    // Adds the rows of one drain, in arrival order; true when any was added.
    bool AddRows(const std::vector<KTSymbolAlertCenterDataItem>& items);
    // Calls f with the row store while holding m_csRows; returns none when there is no store.
    template <class F, class R>
    R WithRows(F f, R none)
    {
        const CSingleLock lock(&m_csRows, TRUE);
        return m_pRows ? f(*m_pRows) : none;
    }
    // The grid as the export writes it: UTF-8 with its byte-order mark, the shown columns'
    // captions, then the rows in display order.
    std::string ExportText();
    // Measures the nine texts of row with the grid's text font into m_arColWidth.
    void MeasureRow(const CVirtualListData& row);
    // The menu key, or Shift+F10, pressed in the grid.
    bool IsRowMenuKey(const MSG& msg) const;

    // The window's layout (AlertHistDlgLayout.cpp). The host's option service; null without one.
    IKTAppOptionService* OptionService() const;
    // Grows the window until the grid shows ten rows and every column whole, within the screen's
    // work area; nothing once the user (or a remembered layout) has given the window its size.
    void FitWindowToGrid();
    // Places the window as last placed here, for telling the user's changes from the window's own.
    void NotePlacement();
    void RestoreLayout();
    // Writes the place and size, the column widths and the sort that the user changed.
    void SaveLayout();
    // The grid shows the store's rows through the filter; the filter box's anchor and hint.
    void InitFilterBox();
    // Tells the grid the rows the filter shows and shows them again.
    void ShowFilteredRows();

    IKTApp* m_pKTApp {};
    BOOL m_bShowOnTrigger { TRUE };
    CStatic m_stcFrame;
    CButton m_chkNoShow;
    std::unique_ptr<CAlertReportControl> m_pReport;
    CStatic m_stcHeadline;
    CStatic m_stcTime;
    CStatic m_stcDetail;
    CFont m_fontHeadline;
    CFont m_fontText;
    CString m_sDataFolder;
    CString m_sDetail;
    CSymbolTableMgr* m_pSymbolTable {};
    CVuRedodMgr* m_pAlertMgr {};
    CRect m_rcHeadline;
    CRect m_rcHeadlineInit;
    CUIntArray m_arColWidth;
    CString m_sHeadline;
    CCriticalSection m_csArrivals;
    std::vector<boost::shared_ptr<KTSymbolAlertCenterDataItem>> m_vecArrivals;
    CCriticalSection m_csItems;
    std::vector<KTSymbolAlertCenterDataItem> m_vecItems;
    CString m_sActionCaption;
    // The grid's images; the grid only points at them.
    std::unique_ptr<CImageList> m_pImages;
    CCriticalSection m_csRows;
    std::unique_ptr<HistRowStore> m_pRows;
    detail::HistRowTexts m_texts;
    // Guarded by m_csRows, as the store is.
    detail::HistFilter m_filter;
    // The frame's top left and the client size as the window last placed itself.
    CPoint m_ptPlaced;
    CSize m_szPlaced;
    bool m_bLayoutRestored {};
    // The size came from the remembered layout: the window no longer grows by itself.
    bool m_bSizeRestored {};
    bool m_bColumnsChanged {};
    bool m_bSortChanged {};
    // The row whose menu is open; -1 while none is.
    int m_nMenuRow { -1 };
    // How the value in the notice area stands against its previous close.
    detail::PriceMove m_noticeMove { detail::PriceMove::Unknown };
};
