// Alert-center items made to order, for the history window's benchmarks.
#pragma once

#include "host/KTSymbolAlertCenterDataItem.h"
#include "host/bundled/SymbolDirectory.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"

#include <string>
#include <vector>

namespace bench_support {

// Items over the bundled symbols with prices, times and directions that vary, so that every
// sort column sees many distinct keys and runs of equal ones.
inline std::vector<KTSymbolAlertCenterDataItem> Items(int count)
{
    const std::vector<bundled::SymbolRecord>& symbols = bundled::CurrentDirectory().Symbols();
    const std::string condition = Utf8ToCodePage("成交大於600", GetACP());
    std::vector<KTSymbolAlertCenterDataItem> items(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        KTSymbolAlertCenterDataItem& item = items[static_cast<std::size_t>(i)];
        item.m_sSymbolID = symbols[static_cast<std::size_t>(i * 7) % symbols.size()].id;
        item.m_nTriggerTime = 90000 + (i / 60 % 60) * 100 + i % 60;
        item.m_sCondition = condition;
        item.m_nValueType = 1 + i % 7;
        item.m_dLastPrice = 500 + (i * 37 % 1000) / 4.0;
        item.m_dBid = i % 5 == 0 ? 999999999.0 : 480 + i % 40;
        item.m_dAsk = 510 + i % 30;
        item.m_sDirection = i % 3 == 0 ? "2" : "1";
        item.m_sSource = "bench";
    }
    return items;
}

} // namespace bench_support
