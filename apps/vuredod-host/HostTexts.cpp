// The main window's texts: one row per text, Traditional then Simplified.
#include "apps/vuredod-host/HostTexts.h"

#include <cstddef>

namespace detail {
namespace {

// Holds the main window's wording in a compile-time table and looks it up by key. Each row carries
// its key beside the Traditional and the Simplified wording, and a static_assert proves that the
// rows follow the enum, so UiText indexes the table without a search. Texts with places such as %1
// are returned unfilled, for the caller to complete with QString::arg.
struct TextPair {
    HostText key;
    const char* traditional;
    const char* simplified;
};

// A new text needs an enumerator before Count and a row at the same position here. The array takes
// its size from its rows, so a forgotten row stops the build instead of leaving a row of null
// pointers.
constexpr TextPair kTexts[] = {
    { HostText::Title, "VuRedod 示範主機", "VuRedod 示范主机" },
    { HostText::SessionMenu, "模擬行情(&P)", "模拟行情(&P)" },
    { HostText::Start, "開始", "开始" },
    { HostText::Pause, "暫停", "暂停" },
    { HostText::Resume, "繼續", "继续" },
    { HostText::Stop, "停止", "停止" },
    { HostText::Quit, "結束(&X)", "退出(&X)" },
    { HostText::Pace, "播放速度：", "播放速度：" },
    { HostText::PaceFastest, "最快", "最快" },
    { HostText::PaceSuffix, " 倍", " 倍" },
    { HostText::WindowsMenu, "視窗(&W)", "窗口(&W)" },
    { HostText::AlertHistory, "警示記錄", "警示记录" },
    { HostText::AlertSettings, "警示設定", "警示设定" },
    { HostText::WatchList, "自選股", "自选股" },
    { HostText::WatchListEmpty, "（在警示記錄視窗按「加入自選股」）", "（在警示记录窗口按“加入自选股”）" },
    { HostText::QuoteCode, "代碼", "代码" },
    { HostText::QuoteName, "名稱", "名称" },
    { HostText::QuoteLast, "成交", "成交" },
    { HostText::QuoteChange, "漲跌", "涨跌" },
    { HostText::QuoteChangePercent, "漲跌幅", "涨跌幅" },
    { HostText::ChartNoSymbol, "（選取自選股以顯示走勢）", "（选取自选股以显示走势）" },
    { HostText::ChartNoPrices, "%1：尚無成交", "%1：尚无成交" },
    // The condition words are the alert library's own, so that a chart line reads as the
    // history window names its condition.
    { HostText::FieldTrade, "成交", "成交" },
    { HostText::FieldBid, "買進", "买进" },
    { HostText::FieldAsk, "賣出", "卖出" },
    { HostText::ConditionBetween, "介於", "介于" },
    { HostText::ConditionCross, "穿越", "穿越" },
    { HostText::ConditionGreater, "大於", "大于" },
    { HostText::ConditionLess, "小於", "小于" },
    { HostText::ConditionRangeTo, "到", "到" },
    { HostText::TrayUnseen, "未讀警示：%1", "未读警示：%1" },
    { HostText::LanguageMenu, "語言(&L)", "语言(&L)" },
    { HostText::LanguageNote, "下次啟動時生效", "下次启动时生效" },
    { HostText::LanguageSaved, "語言已儲存，下次啟動時生效", "语言已保存，下次启动时生效" },
    { HostText::LanguageNotSaved, "無法儲存語言設定", "无法保存语言设定" },
    { HostText::Playing, "播放中", "播放中" },
    { HostText::Paused, "已暫停", "已暂停" },
    { HostText::Stopped, "已停止", "已停止" },
    { HostText::Finished, "播放完畢", "播放完毕" },
    { HostText::Counts, "已送出 %1 筆行情，觸發 %2 次警示", "已送出 %1 笔行情，触发 %2 次警示" },
    { HostText::Order, "下單：%1 %2 %3", "下单：%1 %2 %3" },
    { HostText::Buy, "買進", "买进" },
    { HostText::Sell, "賣出", "卖出" },
    { HostText::MarketPrice, "市價", "市价" },
    { HostText::OrderAction, "下單", "下单" },
};

// Rows in the order of the keys, so that a key is its row's index.
constexpr bool InKeyOrder()
{
    // Start is key 2: if its row and Pause's were swapped, index 2 would hold key 3 and the check
    // would fail.
    for (std::size_t i = 0; i < std::size(kTexts); ++i)
        if (static_cast<std::size_t>(kTexts[i].key) != i)
            return false;
    // The loop alone would pass a table that lacks its last rows; comparing the size with Count
    // catches that.
    return std::size(kTexts) == static_cast<std::size_t>(HostText::Count);
}
static_assert(InKeyOrder(), "every text has one row, in the order of the keys");

} // namespace

QString UiText(HostText text, bool traditional)
{
    // There is no range check: Count is one past the last row and must not be passed.
    const TextPair& pair = kTexts[static_cast<std::size_t>(text)];
    return QString::fromUtf8(traditional ? pair.traditional : pair.simplified);
}

QString LanguageName(bool traditional)
{
    // Kept out of kTexts, whose rows give one text in both scripts; here the flag names the
    // language itself, whichever one the window uses.
    return QString::fromUtf8(traditional ? "繁體中文" : "简体中文");
}

} // namespace detail
