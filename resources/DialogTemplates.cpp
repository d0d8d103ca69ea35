// The library's dialog templates in Traditional (1028) and Simplified (2052) Chinese, registered
// with the library's module. Texts are UTF-8; rectangles are dialog units.
#include "resources/DialogTemplates.h"

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/WndConstants.h"

namespace {

constexpr DWORD kVisibleChild = WS_CHILD | WS_VISIBLE;
constexpr DWORD kButton = kVisibleChild | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_SETFONT;

constexpr DialogItemTemplate kHistory1028[] = {
    { IDC_HIST_FRAME, "STATIC", "", kVisibleChild | SS_LEFT | SS_SUNKEN, 6, 6, 323, 56 },
    { IDC_HIST_HEADLINE, "STATIC", "", kVisibleChild | SS_CENTER, 12, 10, 311, 25 },
    { IDC_HIST_TIME, "STATIC", "", kVisibleChild | SS_RIGHT | SS_CENTERIMAGE, 220, 39, 103, 15 },
    { IDC_HIST_DETAIL, "STATIC", "", kVisibleChild | SS_LEFT | SS_CENTERIMAGE, 12, 39, 206, 15 },
    { IDC_HIST_GRID, "STATIC", "", kVisibleChild | SS_BLACKFRAME, 6, 68, 323, 63 },
    { IDC_HIST_SETUP, "BUTTON", "警示設定(&S)...", kButton, 160, 152, 63, 14 },
    { IDC_HIST_ADD_WATCH, "BUTTON", "加入自選股(&M)...", kButton, 96, 152, 63, 14 },
    { IDC_HIST_CLEAR, "BUTTON", "清除(&E)", kButton, 226, 152, 50, 14 },
    { IDCANCEL, "BUTTON", "關閉(&C)", kVisibleChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 279, 152, 50, 14 },
    { IDC_HIST_NO_SHOW, "BUTTON", "觸發時不顯示提示視窗", kVisibleChild | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 137, 130, 10 },
};

// The Simplified dialog is shorter, with its buttons on the row the Traditional one gives the
// check box. It has the watch-list button, the check box and the detail line too, so that both
// languages behave alike: the grid gives up a little height for the check box's row, and the
// detail line stays clear of the wider time static.
constexpr DialogItemTemplate kHistory2052[] = {
    { IDC_HIST_FRAME, "STATIC", "", kVisibleChild | SS_LEFT | SS_SUNKEN, 6, 6, 323, 56 },
    { IDC_HIST_HEADLINE, "STATIC", "", kVisibleChild | SS_CENTER, 12, 10, 311, 25 },
    { IDC_HIST_TIME, "STATIC", "", kVisibleChild | SS_RIGHT, 122, 39, 195, 15 },
    { IDC_HIST_DETAIL, "STATIC", "", kVisibleChild | SS_LEFT | SS_CENTERIMAGE, 12, 39, 108, 15 },
    { IDC_HIST_GRID, "STATIC", "", kVisibleChild | SS_BLACKFRAME, 6, 68, 323, 54 },
    { IDC_HIST_SETUP, "BUTTON", "警示设定(&S)...", kButton, 160, 137, 63, 14 },
    { IDC_HIST_ADD_WATCH, "BUTTON", "加入自选股(&M)...", kButton, 96, 137, 63, 14 },
    { IDC_HIST_CLEAR, "BUTTON", "清除(&E)", kButton, 226, 137, 50, 14 },
    { IDCANCEL, "BUTTON", "关闭(&C)", kVisibleChild | WS_TABSTOP | BS_DEFPUSHBUTTON, 279, 137, 50, 14 },
    { IDC_HIST_NO_SHOW, "BUTTON", "触发时不显示提示视窗", kVisibleChild | WS_TABSTOP | BS_AUTOCHECKBOX, 7, 124, 130, 10 },
};

constexpr DialogTemplate kTemplates[] = {
    { IDD_ALERT_HISTORY, LANG_TRADITIONAL_CHINESE, kDialogStyle, "警示提示", "新細明體", 9, 0, 0, 337, 173, kHistory1028 },
    { IDD_ALERT_HISTORY, LANG_SIMPLIFIED_CHINESE, kDialogStyle, "警示记录", "宋体", 9, 0, 0, 335, 157, kHistory2052 },
};

const DialogTemplateRegistration g_registration { AfxGetStaticModuleState(), kTemplates };

} // namespace
