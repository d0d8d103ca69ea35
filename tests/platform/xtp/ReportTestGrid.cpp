// The test parent's message map: the button cell's notification from the grid.
#include "ReportTestGrid.h"

namespace testing_support {

BEGIN_MESSAGE_MAP(GridParent, CWnd)
ON_NOTIFY(NM_REPORT_BUTTONCLICK, kGridId, &GridParent::OnButton)
END_MESSAGE_MAP()

} // namespace testing_support
