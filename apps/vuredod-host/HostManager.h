// The host application's alert manager: the bundled symbol services, and orders printed rather
// than sent.
#pragma once

#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"

#include <functional>
#include <string>

namespace detail {

class LineWriter;

// An order the history window asked for: flag 1 sells, 0 buys; a price of 999999999 is the
// market price.
struct OrderRequest {
    std::string symbolID; // in the process code page
    Field field {};
    double price {};
    int direction {};
};

inline constexpr double kMarketOrderPrice = 999999999.0;

// The text of an order as DoTrade prints it (UTF-8).
std::string OrderLine(const OrderRequest& order);

class HostManager : public CVuRedodMgr {
public:
    explicit HostManager(LineWriter& out) : CVuRedodMgr(true), m_out(out) {}

    CSymbolTableMgr* GetSymbolTable() override { return &m_table; }
    CLMSymbolListMgr* GetLMSymbolListMgr() override { return &m_list; }
    // Prints the order, then tells the observer (on the history window's thread).
    void DoTrade(const CString& symbolID, Field field, double price, int direction) override;

    using OrderObserver = std::function<void(const OrderRequest&)>;
    void SetOrderObserver(OrderObserver observer) { m_orderObserver = std::move(observer); }

private:
    LineWriter& m_out;
    CSymbolTableMgr m_table;
    CLMSymbolListMgr m_list;
    OrderObserver m_orderObserver;
};

} // namespace detail
