// String table 1028 (Traditional Chinese): the texts shown when the process runs in code page 950.
#include "resources/Strings.h"

namespace {
// Sorted by ID: the loader binary-searches the table.
constexpr StringResource kTable[] = {
    { 102, "目前尚有未關閉的對話窗。請先關閉所有對話窗。" }, // a dialog is still open; close all dialogs first
    { 1000, "介於" },                  // between
    { 1001, "穿越" },                  // crosses
    { 1002, "大於" },                  // greater than
    { 1003, "小於" },                  // less than
    { 1020, "商品" },                  // alert list column: symbol
    { 1021, "警示條件" },              // alert list column: alert condition
    { 1022, "備註" },                  // alert list column: note
    { 1023, "選項" },                  // alert list column: options
    { 1024, "今日觸發" },              // alert list column: fired today
    { 1025, "次" },                    // times (after the number of firings)
    { 1030, "每次觸發" },              // frequency: every time
    { 1031, "僅一次" },                // frequency: once
    { 1032, "每日一次" },              // frequency: once a day
    { 1033, "一次" },                  // options mark: once
    { 1034, "每日" },                  // options mark: once a day
    { 1035, "冷卻" },                  // options mark: cooldown
    { 1036, "到期" },                  // options mark: expiry
    { 1037, "已到期" },                // options mark: expired
    { 1038, "暫停" },                  // options mark: snoozed
    { 1039, "聲音" },                  // options mark: a sound of its own
    { 1060, "成交價 漲跌" },           // tip of the quote beside the symbol: last price, change
    { 1114, "內盤量" },                // inner volume
    { 1115, "外盤量" },                // outer volume
    { 1148, "成交" },                  // last trade price
    { 1149, "買進" },                  // bid price
    { 1150, "賣出" },                  // ask price
    { 1151, "單量" },                  // volume of the last trade
    { 1152, "總量" },                  // total volume
    { 1166, "基差" },                  // basis
    { 1172, "總委買" },                // total bid order quantity
    { 1174, "總委賣" },                // total ask order quantity
    { 1178, "漲跌" },                  // price change
    { 1179, "漲跌幅" },                // price change in percent
    { 1180, "內外盤比" },              // inner/outer volume ratio
    { 1219, "排序方式 : " },           // grid: sort by
    { 1220, "動作" },                  // history column: action
    { 1221, "商品" },                  // history column: symbol
    { 1222, "時間" },                  // history column: time
    { 1223, "警示名稱" },              // history column: alert name
    { 1224, "觸發欄位" },              // history column: trigger field
    { 1225, "觸發數值" },              // history column: trigger value
    { 1226, "來源" },                  // history column: source
    { 1227, "方向" },                  // history column: direction
    { 1228, "備註" },                  // history column: note
    { 1300, "選擇路徑" },              // choose path (sound file dialog title)
    { 1303, "時間 : " },               // notice area: time
    { 1304, "聲音檔格式錯誤/檔案路徑不存在" }, // sound file format wrong / file path does not exist
    { 1305, "預設聲音" },              // default sound
    { 1306, "Event.wav" },             // default sound file name
    { 1307, "下單" },                  // order (action cell)
    { 1308, "目前無警示觸發個股可加入自選組合，謝謝！" }, // no triggered symbols to add to a watch list, thank you
    { 1309, "匯出" },                  // export (title of the history export's file dialog)
    { 1310, "無法匯出警示記錄至 %s：%s" }, // the history export could not write the file: its path and the reason
    { 1330, "市價" },                  // market price
    { 50001, "到" },                   // to (between one value and another)
    { 50002, "此警示條件已存在" },     // this alert condition already exists
    { 50003, "您尚未選擇商品標的" },   // you have not chosen a symbol
    { 50004, "查詢商品" },             // search symbol (tool tip)
    { 50005, "數值一超出下限" },       // value one is below the lower bound
    { 50006, "數值二超出上限" },       // value two is above the upper bound
    { 50009, "確定刪除此設定?" },      // really delete this setting?
    { 50010, "數值一不可大於數值二，是否將兩欄位值對調?" }, // value one exceeds value two; swap them?
    { 50011, "介於條件下,數值一與數值二的值不能相等" }, // for between, the two values may not be equal
    { 50013, "數值一超出上限" },       // value one is above the upper bound
    { 50014, "數值二超出下限" },       // value two is below the lower bound
    { 50020, "警示設定儲存失敗，請確認資料夾可寫入後再試一次。" }, // saving failed; check that the folder is writable
    { 50021, "冷卻時間須為整數秒數" }, // the cooldown must be a whole number of seconds
    { 50022, "到期時間已過" },         // the expiry has passed
    { 50023, "日期時間格式須為 YYYY-MM-DD HH:MM" }, // date and time must read YYYY-MM-DD HH:MM
    { 50024, "此條件的聲音檔不存在" }, // this condition's sound file does not exist
    { 50030, "暫停 15 分鐘" },         // snooze 15 minutes
    { 50031, "暫停 1 小時" },          // snooze 1 hour
    { 50032, "暫停到今天結束" },       // snooze until the end of the day
    { 50033, "警示設定中已無此條件" }, // the alert settings no longer hold this condition
    { 50070, "加入自選股" },     // add the row's symbol to the watch list
    { 50071, "設定此條件..." }, // open the settings on the row's condition
    { 50072, "停用此條件" },     // disable the row's condition
    { 50073, "複製此列" },       // copy the row as text
    { 50074, "篩選：代碼、名稱或任何文字" }, // filter: code, name or any text
    { 61700, "確定" },                 // message box button: OK
    { 61701, "取消" },                 // message box button: Cancel
    { 61702, "是(&Y)" },           // message box button: Yes
    { 61703, "否(&N)" },           // message box button: No
};
} // namespace

std::span<const StringResource> detail::StringTable1028() { return kTable; }
