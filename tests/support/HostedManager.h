// A manager with the bundled host's symbol services, derived as a host application derives it,
// for tests and benchmarks.
#pragma once

#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/CVuRedodMgr.h"

namespace testing_support {

class HostedManager : public CVuRedodMgr {
public:
    HostedManager() : CVuRedodMgr(false) {}
    CSymbolTableMgr* GetSymbolTable() override { return &m_table; }
    CLMSymbolListMgr* GetLMSymbolListMgr() override { return &m_list; }
    using CVuRedodMgr::OnHVSDataNotify;
    CString DataFolder() const { return m_sDataFolder; }
    static void SetCurrentDate(const char* date) { m_sCurrentDate = date; }

private:
    CSymbolTableMgr m_table;
    CLMSymbolListMgr m_list;
};

} // namespace testing_support
