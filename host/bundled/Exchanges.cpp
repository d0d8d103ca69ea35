// The bundled host's exchange table.
#include "host/bundled/Exchanges.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace bundled::detail {
namespace {

// A constant table ties each record code to its suffix and names, and linear searches look it up
// by either key. The codes have gaps (9 is followed by 11), so a code can't serve as an index.
// Lookups return pointers into this static array, which stay valid for the whole run. Forming a
// symbol ID goes through the lookup by code, so an unlisted code gives no ID.
constexpr std::array kExchanges {
    Exchange { 1, "TW", "臺灣證券交易所", "台湾证券交易所" },
    Exchange { 2, "TE", "證券櫃檯買賣中心", "证券柜台买卖中心" },
    Exchange { 3, "TF", "臺灣期貨交易所", "台湾期货交易所" },
    Exchange { 4, "SG", "新加坡交易所", "新加坡交易所" },
    Exchange { 5, "FX", "外匯", "外汇" },
    Exchange { 6, "FS", "海外期貨", "海外期货" },
    Exchange { 7, "HK", "香港交易所", "香港交易所" },
    Exchange { 8, "SH", "上海證券交易所", "上海证券交易所" },
    Exchange { 9, "SZ", "深圳證券交易所", "深圳证券交易所" },
    Exchange { 11, "JP", "日本交易所", "日本交易所" },
    Exchange { 12, "US", "美國", "美国" },
    Exchange { 21, "LN", "倫敦證券交易所", "伦敦证券交易所" },
    Exchange { 22, "GE", "德國", "德国" },
};

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // Folds ASCII letters only, whatever the locale; bytes of multi-byte characters compare
    // unchanged.
    const auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    // The sizes must match first, because std::equal takes its length from a alone and would read
    // past a shorter b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return upper(x) == upper(y); });
}

} // namespace

std::span<const Exchange> Exchanges() { return kExchanges; }

const Exchange* FindExchange(int code)
{
    const auto it = std::find_if(kExchanges.begin(), kExchanges.end(), [code](const Exchange& e) { return e.code == code; });
    return it == kExchanges.end() ? nullptr : &*it;
}

const Exchange* FindExchange(std::string_view suffix)
{
    const auto it = std::find_if(kExchanges.begin(), kExchanges.end(), [suffix](const Exchange& e) { return EqualsNoCase(e.suffix, suffix); });
    return it == kExchanges.end() ? nullptr : &*it;
}

std::string RecordSymbolId(const char* code, std::size_t size, int exchange)
{
    // strnlen stops at size, so a code that fills its field without a NUL is still read within
    // bounds.
    const std::string_view raw(code, strnlen(code, size));
    constexpr std::string_view blanks = " \t\r\n\v\f";
    const auto first = raw.find_first_not_of(blanks);
    const Exchange* const found = FindExchange(exchange);
    if (first == std::string_view::npos || found == nullptr)
        return {};
    // A non-blank character exists here, so last is valid and not before first: " 2330 " with
    // exchange 1 gives "2330.TW".
    const auto last = raw.find_last_not_of(blanks);
    std::string id(raw.substr(first, last - first + 1));
    id += '.';
    id += found->suffix;
    return id;
}

} // namespace bundled::detail
