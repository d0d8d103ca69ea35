// String table 2052 (Simplified Chinese): the texts shown when the process runs in code page 936.
#include "resources/Strings.h"

namespace {
// Sorted by ID: the loader binary-searches the table.
constexpr StringResource kTable[] = {
    { 102, "目前尚有未关闭的对话窗。请先关闭所有对话窗。" }, // a dialog is still open; close all dialogs first
    { 1000, "介于" },                  // between
    { 1001, "穿越" },                  // crosses
    { 1002, "大于" },                  // greater than
    { 1003, "小于" },                  // less than
    { 1020, "商品" },                  // alert list column: symbol
    { 1021, "警示条件" },              // alert list column: alert condition
    { 1022, "备注" },                  // alert list column: note
    { 1023, "选项" },                  // alert list column: options
    { 1024, "今日触发" },              // alert list column: fired today
    { 1025, "次" },                    // times (after the number of firings)
    { 1030, "每次触发" },              // frequency: every time
    { 1031, "仅一次" },                // frequency: once
    { 1032, "每日一次" },              // frequency: once a day
    { 1033, "一次" },                  // options mark: once
    { 1034, "每日" },                  // options mark: once a day
    { 1035, "冷却" },                  // options mark: cooldown
    { 1036, "到期" },                  // options mark: expiry
    { 1037, "已到期" },                // options mark: expired
    { 1038, "暂停" },                  // options mark: snoozed
    { 1039, "声音" },                  // options mark: a sound of its own
    { 1060, "成交价 涨跌" },           // tip of the quote beside the symbol: last price, change
    { 1114, "内盘量" },                // inner volume
    { 1115, "外盘量" },                // outer volume
    { 1148, "成交" },                  // last trade price
    { 1149, "买进" },                  // bid price
    { 1150, "卖出" },                  // ask price
    { 1151, "单量" },                  // volume of the last trade
    { 1152, "总量" },                  // total volume
    { 1166, "基差" },                  // basis
    { 1172, "总委买" },                // total bid order quantity
    { 1174, "总委卖" },                // total ask order quantity
    { 1178, "涨跌" },                  // price change
    { 1179, "涨跌幅" },                // price change in percent
    { 1180, "内外盘比" },              // inner/outer volume ratio
    { 1219, "排序方式 : " },           // grid: sort by
    // Columns 3 to 6 are captioned field, field value, alert condition and note here, not alert
    // name, trigger field, trigger value and source as in the Traditional table; the grid takes its
    // captions from whichever table the code page selects.
    { 1220, "动作" },                  // history column: action
    { 1221, "商品" },                  // history column: symbol
    { 1222, "时间" },                  // history column: time
    // The headers of columns 3 to 6 name what the columns hold, as the Traditional ones do.
    { 1223, "警示名称" },              // history column: alert name
    { 1224, "触发栏位" },              // history column: trigger field
    { 1225, "触发数值" },              // history column: trigger value
    { 1226, "来源" },                  // history column: source
    { 1227, "方向" },                  // history column: direction
    { 1228, "备注" },                  // history column: note
    { 1300, "选择路径" },              // choose path (sound file dialog title)
    { 1303, "时间 : " },               // notice area: time
    { 1304, "声音档格式错误/档案路径不存在" }, // sound file format wrong / file path does not exist
    { 1305, "预设声音" },              // default sound
    { 1306, "Event.wav" },             // default sound file name
    { 1307, "下单" },                  // order (action cell)
    { 1308, "目前无警示触发个股可加入自选组合，谢谢！" }, // no triggered symbols to add to a watch list, thank you
    { 1309, "导出" },                  // export (title of the history export's file dialog)
    { 1310, "无法导出警示记录至 %s：%s" }, // the history export could not write the file: its path and the reason
    { 1330, "市价" },                  // market price
    { 50001, "到" },                   // to (between one value and another)
    { 50002, "此警示条件已存在" },     // this alert condition already exists
    { 50003, "您尚未选择商品标的" },   // you have not chosen a symbol
    { 50004, "查询商品" },             // search symbol (tool tip)
    { 50005, "数值一超出下限" },       // value one is below the lower bound
    { 50006, "数值二超出上限" },       // value two is above the upper bound
    { 50009, "确定删除此设定?" },      // really delete this setting?
    { 50010, "数值一不可大於数值二，是否将两栏位值对调?" }, // value one exceeds value two; swap them?
    { 50011, "介於条件下,数值一与数值二的值不能相等" }, // for between, the two values may not be equal
    { 50013, "数值一超出上限" },       // value one is above the upper bound
    { 50014, "数值二超出下限" },       // value two is below the lower bound
    { 50020, "警示设定储存失败，请确认资料夹可写入後再试一次。" }, // saving failed; check that the folder is writable
    { 50021, "冷却时间须为整数秒数" }, // the cooldown must be a whole number of seconds
    { 50022, "到期时间已过" },         // the expiry has passed
    { 50023, "日期时间格式须为 YYYY-MM-DD HH:MM" }, // date and time must read YYYY-MM-DD HH:MM
    { 50024, "此条件的声音档不存在" }, // this condition's sound file does not exist
    { 50030, "暂停 15 分钟" },         // snooze 15 minutes
    { 50031, "暂停 1 小时" },          // snooze 1 hour
    { 50032, "暂停到今天结束" },       // snooze until the end of the day
    { 50033, "警示设定中已无此条件" }, // the alert settings no longer hold this condition
    { 50070, "加入自选股" },     // add the row's symbol to the watch list
    { 50071, "设定此条件..." }, // open the settings on the row's condition
    { 50072, "停用此条件" },     // disable the row's condition
    { 50073, "复制此列" },       // copy the row as text
    { 50074, "筛选：代码、名称或任何文字" }, // filter: code, name or any text
    { 61700, "确定" },                 // message box button: OK
    { 61701, "取消" },                 // message box button: Cancel
    { 61702, "是(&Y)" },           // message box button: Yes
    { 61703, "否(&N)" },           // message box button: No
};
} // namespace

std::span<const StringResource> detail::StringTable2052() { return kTable; }
