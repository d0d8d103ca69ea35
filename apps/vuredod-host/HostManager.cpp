// The host application's alert manager.
#include "apps/vuredod-host/HostManager.h"

#include "apps/vuredod-host/LineWriter.h"
#include "platform/core/CodePage.h"

#include <cstdio>
#include <string>

namespace detail {

std::string OrderLine(const CString& symbolID, Field field, double price, int direction)
{
    // Direction 2 is a sell; anything else buys, as the alert center's direction text reads.
    char number[64];
    std::snprintf(number, sizeof number, "%.10g", price);
    return std::string("order: ") + (direction == 2 ? "sell " : "buy ") + ToUtf8(symbolID.view()) + " at " + number
           + " (field " + std::to_string(static_cast<int>(field)) + ")";
}

void HostManager::DoTrade(const CString& symbolID, Field field, double price, int direction)
{
    m_out.Write(OrderLine(symbolID, field, price, direction));
}

} // namespace detail
