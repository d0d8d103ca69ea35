// The report library's button cell: a record item drawn as a push button with the cell's text,
// whose click makes the grid tell its parent which row's button was pressed.
#pragma once

#include "platform/xtp/ReportRecord.h"

#include <memory>
#include <vector>

// The notification code of a button cell's click (WM_NOTIFY, XTP_NM_REPORTRECORDITEM).
inline constexpr UINT NM_REPORT_BUTTONCLICK = 0x560;

// One action of a button cell. nActionID and nParam travel with the click for the parent (the
// record's pItem is the button, whose GetAction gives them back); a disabled action draws the
// button greyed and sends nothing.
class CArgs {
public:
    CArgs(UINT nActionID, UINT nParam, BOOL bEnabled) : m_nActionID(nActionID), m_nParam(nParam), m_bEnabled(bEnabled) {}

    UINT m_nActionID {};
    UINT m_nParam {};
    BOOL m_bEnabled {};
};

// The actions of a button cell; owns them.
class CActionArgs {
public:
    // Takes the action.
    void AddAction(CArgs* action);
    int GetCount() const { return static_cast<int>(m_actions.size()); }
    // Null past the end.
    const CArgs* GetAt(int index) const;

private:
    std::vector<std::unique_ptr<CArgs>> m_actions;
};

// The report library's cell base: cells compare by their captions.
class CDatBaseRecItem : public CXTPReportRecordItem {
public:
    using CXTPReportRecordItem::CXTPReportRecordItem;
    // Negative, zero or positive as this cell's caption sorts before, with or after other's (in
    // CString::Compare order); a missing other sorts first.
    virtual int Compare(CXTPReportColumn* column, CXTPReportRecordItem* other);
};

class CRecordItemVirtualButton : public CDatBaseRecItem {
public:
    // Takes the actions (null: none, and the button sends nothing).
    explicit CRecordItemVirtualButton(CActionArgs* actions);

    // The first action; null without one.
    const CArgs* GetAction() const;

    // A raised button filling the cell but for a small margin, the cell's text centred on it; lit
    // while the mouse is over an enabled one.
    void Draw(XTP_REPORTRECORDITEM_DRAWARGS* args, const XTP_REPORTRECORDITEM_METRICS& metrics) override;
    // Remembers the row whose button the mouse is over (one item stands for every row of a
    // virtual grid).
    void OnMouseMove(UINT flags, CPoint point, XTP_REPORTRECORDITEM_CLICKARGS* args) override;
    // The row whose button the mouse is over; -1 for none.
    int GetHotRow() const { return m_nHotRow; }
    // With an enabled action: the control sends its parent WM_NOTIFY NM_REPORT_BUTTONCLICK naming
    // the row, column and this item.
    void OnClick(XTP_REPORTRECORDITEM_CLICKARGS* args) override;

private:
    std::unique_ptr<CActionArgs> m_pActions;
    int m_nHotRow { -1 };
};
