// The host's symbol types and subtypes (CStockAttr::GetSymbolType and GetSubType) and the exchanges
// that the field values and the evaluation branch on; the README's "Symbol directory" tells them.
#pragma once

#include <cstdint>

namespace detail {

enum SymbolType : std::int32_t {
    kListedStock = 1,    // exchange-listed stock or ETF, volumes in lots
    kFuture = 2,         // futures: volumes carry four implied decimals
    kOption = 3,         // options: a tick needs a non-zero price and volume
    kFutureSpread = 4,   // calendar spread of futures
    kBond = 5,
    kIndex = 6,          // subtype kIndexMarket: a market index, whose zero prices still count
    kFund = 7,           // open-ended fund
    kWarrant = 8,
    kOtcStock = 9,       // over-the-counter stock
    kEmergingStock = 10, // emerging-board stock
    kForeignFuture = 11,
    kLotAndShare = 12,   // volumes in lots plus odd shares (Fields 229 and 1001)
    kOtcWarrant = 13,
    kSpotCommodity = 14, // spot gold and the like
    kChinaAShare = 15,   // subtype kChinaShanghai or kChinaShenzhen
    kOverseasStock = 16, // US (exchange 12) and Hong Kong stocks; subtype kOverseasWholeShares
    kBidQuoted = 17,     // quoted by bid only, such as a currency rate: the last price is the bid
};

// Subtypes with a meaning the evaluation relies on.
enum SymbolSubType : std::int32_t {
    kIndexMarket = 1,         // of kIndex
    kChinaShanghai = 1,       // of kChinaAShare
    kChinaShenzhen = 2,       // of kChinaAShare
    kOverseasWholeShares = 1, // of kOverseasStock: volumes print whole, not abbreviated
    kOverseasAbbreviated = 2, // of kOverseasStock: volumes print as 12.3K and 1.5M
};

// The exchanges (CStockAttr::GetExchID, the same numbers as AlertData::nExchange) whose symbols
// the field values treat apart.
enum ExchangeCode : std::int32_t {
    kExchangeHongKong = 7,
    kExchangeUs = 12,
};

} // namespace detail
