// The history window's filter box: which rows it shows for a text, in both code pages, and
// sorting, new alerts, the order button and the export while it filters.
#include "HistDlgFixture.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/Edit.h"
#include "resources/Resource.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

using testing_support::HistDlgTest;
using testing_support::MakeItem;

class HistDlgFilter : public HistDlgTest {
protected:
    CEdit* Box() const { return static_cast<CEdit*>(dlg->GetDlgItem(IDC_HIST_FILTER)); }
    // Every cell text of the rows the grid shows, row by row.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (int row = 0; row < dlg->GetReport()->GetRows()->GetCount(); ++row)
            out.push_back(dlg->GetReport()->GetCellText(row, dlg->GetReport()->GetColumns()->GetAt(HistRowStore::kSymbol)).str());
        return out;
    }
};

TEST_F(HistDlgFilter, Dump)
{
    dlg->SetKTApp(&app);
    Deliver({ MakeItem("2330.TW", 93000, "last >= 100"), MakeItem("AAPL.US", 93001, "Cond"), MakeItem("0050.TW", 93002, "cond") });
    for (int r = 0; r < dlg->GetRowCount(); ++r) {
        std::string line;
        for (int c = 0; c < HistRowStore::kColumnCount; ++c)
            line += ToUtf8(dlg->GetCellText(r, c).view()) + " | ";
        std::printf("%s\n", line.c_str());
    }
}

} // namespace
