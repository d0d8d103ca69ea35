// The test dialog's message map.
#include "TestDialog.h"

namespace testing_support {

BEGIN_MESSAGE_MAP(CTestDialog, CDialog)
ON_BN_CLICKED(kApplyId, &CTestDialog::OnApply)
ON_BN_CLICKED(kCheckId, &CTestDialog::OnCheck)
ON_WM_SIZE()
ON_WM_SHOWWINDOW()
ON_WM_DESTROY()
ON_MESSAGE(kEndWith42, &CTestDialog::OnEndWith42)
END_MESSAGE_MAP()

} // namespace testing_support
