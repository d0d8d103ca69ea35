// A shown top-level window holding a report control in virtual mode, with a record that logs the
// cells it is asked for and a parent that logs the grid's notifications and pre-translated keys.
#pragma once

#include "platform/ui/QtWidgetApp.h"

#include "platform/xtp/RecordItemVirtualButton.h"
#include "platform/xtp/ReportControl.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace testing_support {

inline constexpr UINT kGridId = 911;

// Row r, item c shows "r<r>c<c>", or the text a test gives for the row.
class LoggingRecord : public CXTPReportRecord {
public:
    std::vector<std::pair<int, int>>* asked {};
    const std::vector<CString>* texts {};

    void GetItemMetrics(XTP_REPORTRECORDITEM_DRAWARGS* args, XTP_REPORTRECORDITEM_METRICS* metrics) override
    {
        const int row = args->pRow->GetIndex();
        const int item = args->pColumn->GetItemIndex();
        if (asked != nullptr)
            asked->emplace_back(row, item);
        if (texts != nullptr && row < static_cast<int>(texts->size()))
            metrics->strText = (*texts)[static_cast<std::size_t>(row)];
        else
            metrics->strText.Format("r%dc%d", row, item);
    }
};

class GridParent : public CWnd {
public:
    struct Notice {
        UINT code;
        UINT_PTR idFrom;
        int row;
        CXTPReportRecordItem* item;
    };
    std::vector<Notice> notices;
    std::vector<MSG> keys;

    BOOL PreTranslateMessage(MSG* msg) override
    {
        keys.push_back(*msg);
        return FALSE;
    }

protected:
    void OnButton(NMHDR* header, LRESULT* result)
    {
        const auto* nm = reinterpret_cast<XTP_NM_REPORTRECORDITEM*>(header);
        notices.push_back({ header->code, header->idFrom, nm->pRow != nullptr ? nm->pRow->GetIndex() : -1, nm->pItem });
        *result = 0;
    }

    DECLARE_MESSAGE_MAP()
};

// The grid and its window, columns 0..columns-1 of width 80, item 0 a button cell of an enabled
// action unless a test says otherwise.
struct TestGrid {
    GridParent parent;
    CXTPReportControl* grid {};
    std::unique_ptr<CXTPReportControl> owned;
    std::vector<std::pair<int, int>> asked;

    explicit TestGrid(std::unique_ptr<CXTPReportControl> control = std::make_unique<CXTPReportControl>(), int columns = 3)
        : owned(std::move(control))
    {
        EnsureWidgetApp();
        grid = owned.get();
        parent.CreateEx(0, "GridParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 420, 300, nullptr, nullptr);
        grid->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP, CRect(10, 10, 410, 290), &parent, kGridId);
        for (int i = 0; i < columns; ++i) {
            CString caption;
            caption.Format("C%d", i);
            grid->AddColumn(new CXTPReportColumn(i, caption, 80, FALSE));
        }
    }
    ~TestGrid()
    {
        grid->DestroyWindow();
        parent.DestroyWindow();
    }
    TestGrid(const TestGrid&) = delete;
    TestGrid& operator=(const TestGrid&) = delete;

    // A new virtual record for rows rows, then a populate. actionEnabled: the button cell's
    // action (item 0).
    LoggingRecord* Show(int rows, const std::vector<CString>* texts = nullptr, BOOL actionEnabled = TRUE)
    {
        auto* record = new LoggingRecord;
        auto* actions = new CActionArgs;
        actions->AddAction(new CArgs(6908, 8, actionEnabled));
        record->AddItem(new CRecordItemVirtualButton(actions));
        for (int i = 1; i < grid->GetColumns()->GetCount(); ++i)
            record->AddItem(new CXTPReportRecordItem);
        record->asked = &asked;
        record->texts = texts;
        grid->SetVirtualMode(record, rows);
        grid->Populate();
        return record;
    }

    QImage Render() const
    {
        QWidget* widget = detail::WidgetOf(grid->GetSafeHwnd());
        QImage image(widget->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        widget->render(&image);
        return image;
    }

    CPoint CellCentre(int row, int column) const
    {
        return grid->GetCellRect(row, grid->GetColumns()->GetAt(column)).CenterPoint();
    }
    CPoint HeaderCentre(int column) const
    {
        return grid->GetReportHeader()->GetColumnRect(grid->GetColumns()->GetAt(column)).CenterPoint();
    }
    void Send(UINT message, CPoint point, UINT flags = 0) const
    {
        grid->SendMessage(message, flags, MAKELPARAM(static_cast<UINT>(point.x), static_cast<UINT>(point.y)));
    }
    void Click(CPoint point, UINT flags = 0) const
    {
        Send(WM_LBUTTONDOWN, point, flags | MK_LBUTTON);
        Send(WM_LBUTTONUP, point, flags);
    }
};

} // namespace testing_support
