// IDs of the library's string resources that the code names (their texts are in the tables 1028
// and 2052); with the dialog and bitmap IDs included, one header names every resource.
#pragma once

#include "platform/core/WinTypes.h"
#include "resources/Bitmaps.h"
#include "resources/DialogTemplates.h"

// Refusal of a second settings dialog while one is still open.
inline constexpr UINT IDS_DIALOG_STILL_OPEN = 102;
// The display name of condition type t (1 to 4) is IDS_CONDITION_NAME_BASE + t.
inline constexpr UINT IDS_CONDITION_NAME_BASE = 999;
// Caption of the settings dialog's alert-list column of the symbol.
inline constexpr UINT IDS_ALERT_LIST_SYMBOL = 1020;
// Caption of the alert-list column of the condition text.
inline constexpr UINT IDS_ALERT_LIST_CONDITION = 1021;
// Caption of the alert-list column of the note.
inline constexpr UINT IDS_ALERT_LIST_NOTE = 1022;
// Caption of the alert-list column that marks a condition's options.
inline constexpr UINT IDS_ALERT_LIST_OPTIONS = 1023;
// Caption of the alert-list column of the condition's firings today.
inline constexpr UINT IDS_ALERT_LIST_FIRED_TODAY = 1024;
// The word after the number of firings today ("3 次 10:15:02").
inline constexpr UINT IDS_FIRED_TIMES = 1025;
// The frequency combo's entries: every time, once, once a day (detail::Frequency order).
inline constexpr UINT IDS_FREQUENCY_FIRST = 1030;
inline constexpr UINT IDS_FREQUENCY_LAST = 1032;
// The words of the options column: once, once a day, cooldown, expiry, expired, snoozed, sound.
inline constexpr UINT IDS_MARK_ONCE = 1033;
inline constexpr UINT IDS_MARK_DAILY = 1034;
inline constexpr UINT IDS_MARK_COOLDOWN = 1035;
inline constexpr UINT IDS_MARK_EXPIRY = 1036;
inline constexpr UINT IDS_MARK_EXPIRED = 1037;
inline constexpr UINT IDS_MARK_SNOOZE = 1038;
inline constexpr UINT IDS_MARK_SOUND = 1039;
// The tip of the settings dialog's quote line beside the symbol box.
inline constexpr UINT IDS_SET_QUOTE_TIP = 1060;
// The display name of Field ID f is IDS_FIELD_NAME_BASE + f.
inline constexpr UINT IDS_FIELD_NAME_BASE = 1100;
// The history grid's empty-grid text; no table defines it, so it loads as an empty text.
inline constexpr UINT IDS_GRID_EMPTY = 1218;
// The history grid's "sort by" label.
inline constexpr UINT IDS_GRID_SORT_BY = 1219;
// The caption of history-grid column c (0 to 8) is IDS_HISTORY_COLUMN_FIRST + c.
inline constexpr UINT IDS_HISTORY_COLUMN_FIRST = 1220;
// The caption of the last history-grid column, the note.
inline constexpr UINT IDS_HISTORY_COLUMN_LAST = 1228;
// Title of the sound file chooser.
inline constexpr UINT IDS_CHOOSE_SOUND_TITLE = 1300;
// Label in front of the trigger time in the history dialog's notice area.
inline constexpr UINT IDS_NOTICE_TIME_LABEL = 1303;
// The sound file to be played is missing or not a sound file.
inline constexpr UINT IDS_SOUND_FILE_INVALID = 1304;
// The sound path text that stands for the default sound rather than for a file.
inline constexpr UINT IDS_DEFAULT_SOUND_NAME = 1305;
// File name of the default alert sound, appended to the sound folder.
inline constexpr UINT IDS_DEFAULT_SOUND_FILE = 1306;
// Caption of the history grid's order action cell and column.
inline constexpr UINT IDS_ORDER_ACTION = 1307;
// The watch-list button found no triggered symbols to add.
inline constexpr UINT IDS_NO_SYMBOLS_FOR_WATCH_LIST = 1308;
// Title of the file dialog in which the history window's rows are exported.
inline constexpr UINT IDS_EXPORT_HISTORY_TITLE = 1309;
// The export could not write its file; formatted with the path and the system's reason.
inline constexpr UINT IDS_EXPORT_HISTORY_FAILED = 1310;
// Trigger-value text of a bid or ask at market price.
inline constexpr UINT IDS_MARKET_PRICE = 1330;
// The word between the two values of a between condition.
inline constexpr UINT IDS_RANGE_TO = 50001;
// The condition to add or modify equals one the symbol already has.
inline constexpr UINT IDS_CONDITION_EXISTS = 50002;
// Add or modify with an empty symbol edit.
inline constexpr UINT IDS_NO_SYMBOL_CHOSEN = 50003;
// Tool tip of the symbol search button.
inline constexpr UINT IDS_SEARCH_SYMBOL_TIP = 50004;
// Value one is below the field's lower bound.
inline constexpr UINT IDS_VALUE1_BELOW_MIN = 50005;
// Value two is above the field's upper bound.
inline constexpr UINT IDS_VALUE2_ABOVE_MAX = 50006;
// Asks before the selected conditions are deleted (yes, no).
inline constexpr UINT IDS_CONFIRM_DELETE = 50009;
// Value one exceeds value two; asks whether to swap them (yes, no, cancel).
inline constexpr UINT IDS_VALUE1_ABOVE_VALUE2 = 50010;
// A between condition with two equal values.
inline constexpr UINT IDS_BETWEEN_VALUES_EQUAL = 50011;
// Value one is above the field's upper bound.
inline constexpr UINT IDS_VALUE1_ABOVE_MAX = 50013;
// Value two is below the field's lower bound.
inline constexpr UINT IDS_VALUE2_BELOW_MIN = 50014;
// The settings dialog could not write the alert list file; it stays open with the edits.
inline constexpr UINT IDS_ALERT_LIST_SAVE_FAILED = 50020;
// The cooldown is not a whole number of seconds.
inline constexpr UINT IDS_COOLDOWN_NOT_WHOLE = 50021;
// The expiry lies in the past.
inline constexpr UINT IDS_EXPIRY_IN_PAST = 50022;
// An expiry or snooze text that is no date and time.
inline constexpr UINT IDS_MOMENT_UNREADABLE = 50023;
// The condition's own sound file does not exist.
inline constexpr UINT IDS_CONDITION_SOUND_MISSING = 50024;
// The history window's snooze choices for a row's condition: 15 minutes, an hour, the day.
inline constexpr UINT IDS_SNOOZE_15_MINUTES = 50030;
inline constexpr UINT IDS_SNOOZE_1_HOUR = 50031;
inline constexpr UINT IDS_SNOOZE_END_OF_DAY = 50032;
// The row's condition is no longer in the alert list, so it cannot be snoozed.
inline constexpr UINT IDS_SNOOZE_NO_CONDITION = 50033;
// The history window's row menu besides the order and snooze texts: add the row's symbol to the
// watch list, open the settings on the row's condition, disable that condition, copy the row.
inline constexpr UINT IDS_ROW_MENU_ADD_WATCH = 50070;
inline constexpr UINT IDS_ROW_MENU_SETTINGS = 50071;
inline constexpr UINT IDS_ROW_MENU_DISABLE = 50072;
inline constexpr UINT IDS_ROW_MENU_COPY = 50073;

// The command IDs of the history window's row menu, in the menu's order; each acts on the row the
// menu was opened on, or on the selected row when the command comes from elsewhere.
inline constexpr UINT ID_HIST_ROW_ORDER = 33280;
inline constexpr UINT ID_HIST_ROW_ADD_WATCH = 33281;
inline constexpr UINT ID_HIST_ROW_SETTINGS = 33282;
inline constexpr UINT ID_HIST_ROW_DISABLE = 33283;
inline constexpr UINT ID_HIST_ROW_SNOOZE_15_MINUTES = 33284;
inline constexpr UINT ID_HIST_ROW_SNOOZE_1_HOUR = 33285;
inline constexpr UINT ID_HIST_ROW_SNOOZE_END_OF_DAY = 33286;
inline constexpr UINT ID_HIST_ROW_COPY = 33287;
// The hint the history window's empty filter box shows.
inline constexpr UINT IDS_HIST_FILTER_CUE = 50074;
