// IDs of the library's dialog templates and of their controls that the code names; the templates
// themselves are data registered with the library's module.
#pragma once

#include "platform/core/WinTypes.h"

// The alert history dialog.
inline constexpr UINT IDD_ALERT_HISTORY = 101;
// Its notice area: the sunken frame, the headline, the trigger time and the detail line.
inline constexpr UINT IDC_HIST_FRAME = 823;
inline constexpr UINT IDC_HIST_HEADLINE = 821;
inline constexpr UINT IDC_HIST_TIME = 822;
inline constexpr UINT IDC_HIST_DETAIL = 824;
// The placeholder that the grid takes the place of.
inline constexpr UINT IDC_HIST_GRID = 911;
// The buttons (the close button is IDCANCEL) and the do-not-show check box.
inline constexpr UINT IDC_HIST_SETUP = 801;
inline constexpr UINT IDC_HIST_ADD_WATCH = 804;
inline constexpr UINT IDC_HIST_CLEAR = 802;
inline constexpr UINT IDC_HIST_NO_SHOW = 721;
