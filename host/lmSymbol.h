// The host's symbol services as the library calls them: splitting and resolving symbol IDs, display
// names, and the fixed-layout symbol and exchange records that cross the library boundary.
#pragma once

#include "platform/core/CString.h"

#include <cstddef>
#include <cstdint>
#include <utility>

class CWnd;

#pragma pack(push, 1)

// One exchange of the quote library's exchange table (CStockKey::GetExchInfo).
struct ExchInfo {
    std::int16_t nExchange {}; // numeric exchange code of the records, e.g. 1
    char szSuffix[6] {};       // symbol-ID suffix, e.g. "TW"
    char szName[32] {};        // display name in the process code page when the table was set
};

// The host's 94-byte symbol record; texts are NUL-terminated and cut at a character boundary.
struct SymbolInfo {
    std::int16_t nExchange {}; // numeric exchange code
    char szSymbolID[40] {};    // symbol ID, e.g. "2330.TW"
    char szName[52] {};        // display name in the process code page
};

#pragma pack(pop)

static_assert(offsetof(ExchInfo, nExchange) == 0);
static_assert(offsetof(ExchInfo, szSuffix) == 2);
static_assert(offsetof(ExchInfo, szName) == 8);
static_assert(sizeof(ExchInfo) == 40);
static_assert(offsetof(SymbolInfo, nExchange) == 0);
static_assert(offsetof(SymbolInfo, szSymbolID) == 2);
static_assert(offsetof(SymbolInfo, szName) == 42);
static_assert(sizeof(SymbolInfo) == 94);

// What the look-ups of CSymbolTableMgr::LookUpSymbolGetString give.
enum SymbolStringKind {
    kSymbolKeyText = 1,     // the key text for CLMSymbolListMgr::GetSymbolInfo (the symbol ID)
    kSymbolDisplayName = 2, // the display name in the process code page
};

// Symbol look-ups over the bundled directory (bundled::CurrentDirectory()). Symbol IDs and codes
// compare without regard to ASCII case, as users type them.
class CSymbolTableMgr {
public:
    CSymbolTableMgr() = default;
    virtual ~CSymbolTableMgr() = default;

    // Splits "2330.TW" into ("2330", "TW") at its last point; a text without a point (or with one
    // only at its start) is all symbol and no exchange.
    std::pair<CString, CString> GetSymbolAndExchID(const char* symbolID) const;
    // Non-zero when found. The symbol is a symbol ID (exchange empty or the ID's own suffix), or a
    // code with an exchange ID; a bare code with no exchange means the default (Taiwan) exchange.
    int LookUpSymbolGetString(int kind, const char* symbol, const char* exchange, CString& out) const;
    // Finds a symbol by its display name (either language, UTF-8 or the process code page) or,
    // failing that, by its code (the default exchange first, then file order). Non-zero when found.
    int LookUpNameGetSymbolID(const char* name, CString& symbolID) const;
};

// The symbol list: fills symbol records for symbols the given exchange table knows.
class CLMSymbolListMgr {
public:
    CLMSymbolListMgr() = default;
    virtual ~CLMSymbolListMgr() = default;

    // Non-zero when text is a known symbol ID whose exchange is in the table (count entries); the
    // record is then filled whole (unused bytes zero), the exchange code taken from the table.
    int GetSymbolInfo(const char* text, const ExchInfo* table, int count, SymbolInfo* info) const;
    // True for the Taiwan stock exchange (code 1), whose symbols users know by their bare codes.
    bool IsDefaultExchange(int exchange) const;
    // The modal symbol search over the directory, its edit pre-filled with text (process code page),
    // window-modal to parent when it has a widget. On a choice, list (a default one when null) fills
    // info as GetSymbolInfo does, with CStockKey's exchange table, and the result is IDOK; otherwise
    // IDCANCEL with info untouched. table, flags and reserved are not used.
    static int DoSearchUI(CLMSymbolListMgr* list, CSymbolTableMgr* table, CWnd* parent, const char* text,
                          SymbolInfo* info, int flags, void* reserved);
};
