// The host application's alert manager: the bundled symbol services, and orders printed rather
// than sent.
#pragma once

#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"

#include <string>

namespace detail {

class LineWriter;

// The text of an order as DoTrade prints it (UTF-8).
std::string OrderLine(const CString& symbolID, Field field, double price, int direction);

class HostManager : public CVuRedodMgr {
public:
    explicit HostManager(LineWriter& out) : CVuRedodMgr(true), m_out(out) {}

    CSymbolTableMgr* GetSymbolTable() override { return &m_table; }
    CLMSymbolListMgr* GetLMSymbolListMgr() override { return &m_list; }
    void DoTrade(const CString& symbolID, Field field, double price, int direction) override;

private:
    LineWriter& m_out;
    CSymbolTableMgr m_table;
    CLMSymbolListMgr m_list;
};

} // namespace detail
