// The history window's grid: a virtual report control whose single record answers every cell from
// the dialog's row store, and which keeps the user's selected row across re-sorts and arrivals.
#pragma once

#include "dialogs/RowSelection.h"
#include "platform/xtp/ReportControl.h"
#include "platform/xtp/ReportRecord.h"

class CAlertHistDlg;

class CAlertReportControl : public CXTPReportControl {
public:
    explicit CAlertReportControl(CAlertHistDlg* owner) : m_pOwnerDlg(owner) {}

    // Selects the remembered row again wherever it is now; nothing when it is gone or nothing is
    // remembered.
    void RestoreSelection();
    // After a clear or a refresh nothing is restored until the user selects a row again.
    void ForgetSelection() { m_selection.Detach(); }

    const detail::RowSelection& Selection() const { return m_selection; }

protected:
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnRButtonUp(UINT flags, CPoint point);

    DECLARE_MESSAGE_MAP()

private:
    // Remembers the row at index when the dialog's store has it.
    void RememberRow(int index);

    CAlertHistDlg* m_pOwnerDlg {};
    detail::RowSelection m_selection;
};

// The one record of the virtual grid: the row index and the column's item index of a cell name
// its text in the dialog's row store.
class CVirtualRecord : public CXTPReportRecord {
public:
    explicit CVirtualRecord(CAlertHistDlg* owner);

    void GetItemMetrics(XTP_REPORTRECORDITEM_DRAWARGS* args, XTP_REPORTRECORDITEM_METRICS* metrics) override;

private:
    CAlertHistDlg* m_pOwnerDlg {};
};
