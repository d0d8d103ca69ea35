// The texts that describe a condition and a symbol to the user: "成交大於600", "台積電 (2330)".
#pragma once

#include "platform/core/CString.h"

struct AlertInfo;
class CVuRedodMgr;

// Field name, condition name and thresholds in the process code page; empty for a null condition
// or a type other than 1 to 4.
CString FormatCondition(const AlertInfo* c);
// The symbol code of an ID ("2330" of "2330.TW"), through the manager's symbol table when it has one.
CString GetSymbolCode(CVuRedodMgr* g, const CString& id);
// "name (code)", where the code is short only for the default exchange; the ID alone when the name
// is empty.
CString FormatSymbolText(CVuRedodMgr* g, const CString& id, const CString& name);
