// The host application's alert manager.
#include "apps/vuredod-host/HostManager.h"

#include "apps/vuredod-host/LineWriter.h"
#include "platform/core/CodePage.h"

#include <cstdio>
#include <string>

namespace detail {

std::string OrderLine(const OrderRequest& order)
{
    // The history window passes 1 for a row whose alert reads as a sell, 0 for any other.
    std::string price = "market price";
    if (order.price != kMarketOrderPrice) {
        char number[64];
        std::snprintf(number, sizeof number, "%.10g", order.price);
        price = number;
    }
    return std::string("order: ") + (order.direction == 1 ? "sell " : "buy ") + ToUtf8(order.symbolID) + " at " + price
           + " (field " + std::to_string(static_cast<int>(order.field)) + ")";
}

void HostManager::DoTrade(const CString& symbolID, Field field, double price, int direction)
{
    const OrderRequest order { std::string(symbolID.view()), field, price, direction };
    m_out.Write(OrderLine(order));
    if (m_orderObserver)
        m_orderObserver(order);
}

} // namespace detail
