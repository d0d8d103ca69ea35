// DDX_Control: binding a member window object to a dialog control by subclassing the control.
#include "platform/ui/DataExchange.h"

#include "platform/ui/Wnd.h"

void DDX_Control(CDataExchange* dx, int idc, CWnd& control)
{
    if (dx == nullptr || control.m_hWnd != nullptr)
        return;
    if (dx->m_pDlgWnd == nullptr || !control.SubclassDlgItem(static_cast<UINT>(idc), dx->m_pDlgWnd))
        dx->Fail();
}
