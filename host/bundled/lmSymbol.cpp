// Symbol look-ups of the bundled host, answered from the current symbol directory.
#include "host/lmSymbol.h"

#include "host/bundled/Exchanges.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/bundled/SymbolText.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

using bundled::SymbolRecord;

// Answers symbol look-ups from the current directory, for text that may be a full ID, a bare code
// or a name. LookUpSymbolGetString goes through Resolve, which tries the ID forms in a fixed
// order, while LookUpNameGetSymbolID tries names first and then codes. GetSymbolInfo takes a full
// ID only and also needs the symbol's exchange in the caller's table. The look-ups report failure
// with 0 and leave the output argument unchanged, and null text counts as empty.
std::string_view View(const char* text) { return text ? std::string_view(text) : std::string_view(); }

bool EndsWithNoCase(std::string_view text, std::string_view tail)
{
    // Without this test the start position computed below would lie before the text.
    if (text.size() < tail.size())
        return false;
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()), [](char a, char b) {
        // Folds only a to z, independent of the locale; other bytes must match exactly.
        const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
        return upper(a) == upper(b);
    });
}

// Looks up symbol + "." + suffix, joined on the stack when it fits (every directory ID does), since
// a firing condition resolves its symbol's name on the record's thread.
const SymbolRecord* FindWithSuffix(std::string_view symbol, std::string_view suffix)
{
    const auto& directory = bundled::CurrentDirectory();
    std::array<char, 64> joined;
    // The array needs no room for a terminator, since the look-up gets an explicit length; a
    // joined ID of exactly 64 characters still fits.
    if (symbol.size() + 1 + suffix.size() > joined.size())
        return directory.Find(std::string(symbol) + "." + std::string(suffix));
    std::memcpy(joined.data(), symbol.data(), symbol.size());
    joined[symbol.size()] = '.';
    std::memcpy(joined.data() + symbol.size() + 1, suffix.data(), suffix.size());
    return directory.Find(std::string_view(joined.data(), symbol.size() + 1 + suffix.size()));
}

// Finds the record for a symbol and an optional exchange, or null. Without an exchange the text is
// tried as a full ID, then as a code on the default exchange. With one, the exchange's suffix is
// added first, and the text as typed is tried only if it already ends in that suffix.
const SymbolRecord* Resolve(std::string_view symbol, std::string_view exchange)
{
    const auto& directory = bundled::CurrentDirectory();
    if (symbol.empty())
        return nullptr;
    if (exchange.empty()) {
        if (const auto* found = directory.Find(symbol))
            return found;
        // A point means that the text already names its exchange, so adding the default suffix
        // could only form a wrong ID.
        if (symbol.find('.') != std::string_view::npos)
            return nullptr;
        const auto* home = bundled::detail::FindExchange(bundled::detail::kDefaultExchange);
        return FindWithSuffix(symbol, home->suffix);
    }
    const auto* market = bundled::detail::FindExchange(exchange);
    if (market == nullptr)
        return nullptr;
    if (const auto* found = FindWithSuffix(symbol, market->suffix))
        return found;
    // The settings dialog passes what the user typed, which may already carry the suffix.
    const std::string_view suffix = market->suffix;
    // The size test comes first and keeps the index from wrapping below zero. With suffix "TW",
    // "2330.tw" has its point at 7 - 2 - 1 = 4 and passes, while "2330TW" does not.
    const bool suffixed = symbol.size() > suffix.size() && symbol[symbol.size() - suffix.size() - 1] == '.'
                          && EndsWithNoCase(symbol, suffix);
    return suffixed ? directory.Find(symbol) : nullptr;
}

// With equal lengths, the tail compared is the whole text, so this is equality without regard to
// case.
bool SameCode(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && EndsWithNoCase(a, b);
}

} // namespace

std::pair<CString, CString> CSymbolTableMgr::GetSymbolAndExchID(const char* symbolID) const
{
    const std::string_view id = View(symbolID);
    // Splits at the last point, so "A.B.TW" gives "A.B" and "TW". Text without a point, or with
    // its only point in front, comes back whole with an empty exchange.
    const auto point = id.rfind('.');
    if (point == std::string_view::npos || point == 0)
        return { CString(id), CString() };
    return { CString(id.substr(0, point)), CString(id.substr(point + 1)) };
}

int CSymbolTableMgr::LookUpSymbolGetString(int kind, const char* symbol, const char* exchange, CString& out) const
{
    if (kind != kSymbolKeyText && kind != kSymbolDisplayName)
        return 0;
    const auto* found = Resolve(View(symbol), View(exchange));
    if (found == nullptr)
        return 0;
    out = kind == kSymbolKeyText ? CString(found->id.c_str()) : CString(bundled::detail::DisplayName(*found));
    return 1;
}

int CSymbolTableMgr::LookUpNameGetSymbolID(const char* name, CString& symbolID) const
{
    const auto& directory = bundled::CurrentDirectory();
    const std::string_view text = View(name);
    const SymbolRecord* found = directory.FindByName(text);
    // The same code can exist on several exchanges. The default exchange wins and ends the search;
    // otherwise the first match in directory order is kept.
    if (found == nullptr && !text.empty()) {
        for (const auto& s : directory.Symbols()) {
            if (!SameCode(s.code, text))
                continue;
            if (s.exchange == bundled::detail::kDefaultExchange) {
                found = &s;
                break;
            }
            if (found == nullptr)
                found = &s;
        }
    }
    if (found == nullptr)
        return 0;
    symbolID = found->id.c_str();
    return 1;
}

int CLMSymbolListMgr::GetSymbolInfo(const char* text, const ExchInfo* table, int count, SymbolInfo* info) const
{
    if (info == nullptr || table == nullptr || count <= 0)
        return 0;
    const auto* symbol = bundled::CurrentDirectory().Find(View(text));
    if (symbol == nullptr)
        return 0;
    // An exchange absent from the caller's table fails the call before info is written, so info is
    // either filled or untouched.
    const ExchInfo* end = table + count;
    const ExchInfo* exchange = std::find_if(table, end, [symbol](const ExchInfo& e) { return e.nExchange == symbol->exchange; });
    if (exchange == end)
        return 0;
    *info = SymbolInfo {};
    info->nExchange = exchange->nExchange;
    bundled::detail::CopyField(info->szSymbolID, sizeof info->szSymbolID, symbol->id);
    bundled::detail::CopyField(info->szName, sizeof info->szName, bundled::detail::DisplayName(*symbol));
    return 1;
}

bool CLMSymbolListMgr::IsDefaultExchange(int exchange) const { return exchange == bundled::detail::kDefaultExchange; }
