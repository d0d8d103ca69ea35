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
// Writes the grid's rows, as it shows them, to a CSV file the user chooses.
inline constexpr UINT IDC_HIST_EXPORT = 805;
inline constexpr UINT IDC_HIST_NO_SHOW = 721;

// The alert settings dialog.
inline constexpr UINT IDD_ALERT_SETTINGS = 100;
// The controls that hold one condition: the symbol edit and its search button, the field and
// condition combos, the two value edits with their spin arrows, and the note.
inline constexpr UINT IDC_SET_SYMBOL = 741;
inline constexpr UINT IDC_SET_SEARCH = 801;
inline constexpr UINT IDC_SET_FIELD = 761;
inline constexpr UINT IDC_SET_CONDITION = 762;
inline constexpr UINT IDC_SET_VALUE1 = 742;
inline constexpr UINT IDC_SET_SPIN1 = 921;
inline constexpr UINT IDC_SET_VALUE2 = 743;
inline constexpr UINT IDC_SET_SPIN2 = 922;
inline constexpr UINT IDC_SET_NOTE = 744;
// The symbol's last price and change beside the symbol box; the dialog makes it, in the place the
// template leaves right of the search button.
inline constexpr UINT IDC_SET_QUOTE = 757;
// The condition's options: how often it fires, the cooldown in seconds, the expiry and snooze
// moments, and its own sound file with the button that browses for one.
inline constexpr UINT IDC_SET_FREQUENCY = 763;
inline constexpr UINT IDC_SET_COOLDOWN = 746;
inline constexpr UINT IDC_SET_EXPIRY = 747;
inline constexpr UINT IDC_SET_SNOOZE = 748;
inline constexpr UINT IDC_SET_CONDITION_SOUND = 749;
inline constexpr UINT IDC_SET_CONDITION_BROWSE = 812;
// Add, modify and delete of the condition.
inline constexpr UINT IDC_SET_ADD = 802;
inline constexpr UINT IDC_SET_MODIFY = 803;
inline constexpr UINT IDC_SET_DELETE = 804;
// The list of every condition.
inline constexpr UINT IDC_SET_LIST = 911;
// The sound options: the switch, the read-only path, browse and play. OK and Cancel are IDOK and
// IDCANCEL.
inline constexpr UINT IDC_SET_SOUND = 721;
inline constexpr UINT IDC_SET_SOUND_PATH = 745;
inline constexpr UINT IDC_SET_BROWSE = 811;
inline constexpr UINT IDC_SET_PLAY = 810;
// The ID of the labels and the separator, which no code looks up (-1 in a template's 16 bits).
inline constexpr UINT IDC_SET_UNNAMED = 0xFFFF;
