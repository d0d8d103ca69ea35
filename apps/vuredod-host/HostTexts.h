// The main window's texts in the host's two languages.
#pragma once

#include <QString>

namespace detail {

enum class HostText {
    Title,
    SessionMenu,
    Start,
    Pause,
    Resume,
    Stop,
    Quit,
    Pace,
    PaceFastest,
    PaceSuffix,
    WindowsMenu,
    AlertHistory,
    AlertSettings,
    WatchList,
    WatchListEmpty,
    QuoteCode,
    QuoteName,
    QuoteLast,
    QuoteChange,
    QuoteChangePercent,
    ChartNoSymbol,
    ChartNoPrices,
    FieldTrade,
    FieldBid,
    FieldAsk,
    ConditionBetween,
    ConditionCross,
    ConditionGreater,
    ConditionLess,
    ConditionRangeTo,
    TrayUnseen,
    LanguageMenu,
    LanguageNote,
    LanguageSaved,
    LanguageNotSaved,
    Playing,
    Paused,
    Stopped,
    Finished,
    Counts,
    Order,
    Buy,
    Sell,
    MarketPrice,
    OrderAction,
    Count // the number of texts
};

// The text in Traditional or Simplified Chinese. Counts has two places: %1 records, %2 alerts;
// Order has %1 side, %2 symbol, %3 price; ChartNoPrices %1 symbol; TrayUnseen %1 alerts.
QString UiText(HostText text, bool traditional);
// The two languages' names, each written in its own script.
QString LanguageName(bool traditional);

} // namespace detail
