// Symbol attributes from the directory, integer price texts, and the quote library's
// reference-counted reference tables.
#include "host/lmStock.h"

#include "host/bundled/Exchanges.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/bundled/SymbolText.h"

#include <array>
#include <climits>
#include <mutex>
#include <string_view>
#include <vector>

namespace {

// Serves quote keys with symbol attributes, price texts and shared reference tables. A key binds
// to a directory record through AttachSymbol; the attribute getters, GetPriceString and
// GetFieldValue then read that record, or answer a fallback while none is bound. The tables live
// apart from the keys: a Set call builds the entries from the constants below or from the exchange
// list, Get hands out a pointer to them, and Free drops them when the last holder leaves. A caller
// should therefore use a pointer from Get only between its own Set and Free.
constexpr int kNoValue = INT_MIN;
constexpr int kMarketPrice = 999999999;

// A process-wide table built on the first Set and released by the Free that balances the last
// Set, so that several managers can each hold it.
template <typename Entry>
class CountedTable {
public:
    // Only the step from 0 to 1 holders runs build; later callers just raise the count and share
    // the entries. The lock is held while building, so a second caller waits and never sees a
    // half-filled table.
    template <typename Build>
    void Acquire(Build build)
    {
        const std::lock_guard lock(m_mutex);
        if (m_holders++ == 0)
            m_entries = build();
    }

    void Release()
    {
        const std::lock_guard lock(m_mutex);
        // A Release without a matching Acquire is ignored; letting the count fall to -1 would make
        // the next Acquire skip the build.
        if (m_holders == 0)
            return;
        if (--m_holders == 0)
            m_entries.clear();
    }

    int Get(const Entry** table)
    {
        const std::lock_guard lock(m_mutex);
        // An unset table answers a null pointer and 0, and a caller that wants just the count may
        // pass null for table.
        const Entry* first = m_entries.empty() ? nullptr : m_entries.data();
        if (table != nullptr)
            *table = first;
        return static_cast<int>(m_entries.size());
    }

private:
    std::mutex m_mutex;
    int m_holders {};
    std::vector<Entry> m_entries;
};

// The rows of one exchange rise by from, and each row holds until the next one starts. For example
// { 1, 100000, 500 } followed by a row from 500000 means that prices from 10 up to 50 move by
// 0.05.
struct SpreadStep {
    std::int16_t exchange;
    std::int32_t from; // ten-thousandths
    std::int32_t tick; // ten-thousandths
};

// Tick ladders in ten-thousandths of the currency unit. Taiwan's stock boards share one ladder;
// futures move by whole index points.
constexpr SpreadStep kSpreadSteps[] = {
    { 1, 0, 100 }, { 1, 100000, 500 }, { 1, 500000, 1000 }, { 1, 1000000, 5000 }, { 1, 5000000, 10000 }, { 1, 10000000, 50000 },
    { 2, 0, 100 }, { 2, 100000, 500 }, { 2, 500000, 1000 }, { 2, 1000000, 5000 }, { 2, 5000000, 10000 }, { 2, 10000000, 50000 },
    { 3, 0, 10000 },
    { 5, 0, 1 },
    { 7, 0, 10 }, { 7, 2500, 50 }, { 7, 5000, 100 }, { 7, 100000, 200 }, { 7, 200000, 500 }, { 7, 1000000, 1000 },
    { 7, 2000000, 2000 }, { 7, 5000000, 5000 }, { 7, 10000000, 10000 }, { 7, 20000000, 20000 }, { 7, 50000000, 50000 },
    { 8, 0, 100 },
    { 9, 0, 100 },
    { 12, 0, 1 }, { 12, 10000, 100 },
};

// Both spellings are kept because the code page is known only at run time; SetSymbolTypeInfo picks
// one when it builds the table.
struct TypeName {
    std::int32_t type;
    std::string_view traditional;
    std::string_view simplified;
};

constexpr TypeName kTypeNames[] = {
    { bundled::kListedStock, "上市股票", "上市股票" },
    { bundled::kFuture, "期貨", "期货" },
    { bundled::kOption, "選擇權", "期权" },
    { bundled::kFutureSpread, "期貨價差", "期货价差" },
    { bundled::kBond, "債券", "债券" },
    { bundled::kIndex, "指數", "指数" },
    { bundled::kFund, "基金", "基金" },
    { bundled::kWarrant, "權證", "权证" },
    { bundled::kOtcStock, "上櫃股票", "上柜股票" },
    { bundled::kEmergingStock, "興櫃股票", "兴柜股票" },
    { bundled::kForeignFuture, "海外期貨", "海外期货" },
    { bundled::kLotAndShare, "整股零股", "整股零股" },
    { bundled::kOtcWarrant, "上櫃權證", "上柜权证" },
    { bundled::kSpotCommodity, "現貨商品", "现货商品" },
    { bundled::kChinaAShare, "滬深A股", "沪深A股" },
    { bundled::kOverseasStock, "海外股票", "海外股票" },
    { bundled::kBidQuoted, "匯率", "汇率" },
};

// Regular sessions, HHMMSS in the exchange's own time.
constexpr TADataInfo kSessions[] = {
    { 1, 90000, 133000 }, { 2, 90000, 133000 }, { 3, 84500, 134500 }, { 5, 90000, 160000 },
    { 7, 93000, 160000 }, { 8, 93000, 150000 }, { 9, 93000, 150000 }, { 12, 93000, 160000 },
};

// Here and in the three functions below, the table is a function-local static: it is constructed
// on the first call, thread-safely, so a Set call made during static initialisation still finds a
// live object.
CountedTable<SpreadInfo>& SpreadTable()
{
    static CountedTable<SpreadInfo> table;
    return table;
}

CountedTable<ExchInfo>& ExchangeTable()
{
    static CountedTable<ExchInfo> table;
    return table;
}

CountedTable<SymbolTypeInfo>& SymbolTypeTable()
{
    static CountedTable<SymbolTypeInfo> table;
    return table;
}

CountedTable<TADataInfo>& SessionTable()
{
    static CountedTable<TADataInfo> table;
    return table;
}

} // namespace

// In these four getters a 0 can mean an unbound key as well as a real zero, such as a price
// without decimals; AttachSymbol's result tells the two apart.
int CStockAttr::GetSymbolType() const { return m_pSymbol ? m_pSymbol->symbolType : 0; }
int CStockAttr::GetSubType() const { return m_pSymbol ? m_pSymbol->subType : 0; }
int CStockAttr::GetDecimalPt() const { return m_pSymbol ? m_pSymbol->decimals : 0; }
int CStockAttr::GetExchID() const { return m_pSymbol ? m_pSymbol->exchange : 0; }

int CStockAttr::GetPriceString(int raw, CString& out, int flag) const
{
    if (m_pSymbol == nullptr || raw == kNoValue) {
        out = "--";
        return 0;
    }
    // The marker is printed as fixed text because the digit loop would put a decimal point into
    // it: at two decimals it would read 9999999.99.
    if (raw == kMarketPrice) {
        out = "999999999";
        return 1;
    }
    // Written backwards from the last digit; called per record and field, so no floating point
    // and no format parsing.
    std::array<char, 24> buffer {};
    char* const end = buffer.data() + buffer.size();
    char* p = end;
    // Negating in unsigned arithmetic gives the magnitude without signed overflow.
    std::uint32_t magnitude = raw < 0 ? 0u - static_cast<std::uint32_t>(raw) : static_cast<std::uint32_t>(raw);
    // Takes exactly as many digits as there are decimals, zeros included. For -5 at two decimals
    // it writes 5, then 0; the point, the 0 of the whole part and the sign follow, which gives
    // "-0.05".
    for (int i = 0; i < m_pSymbol->decimals; ++i) {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    }
    if (m_pSymbol->decimals > 0)
        *--p = '.';
    // Runs at least once, so a price below one still gets a 0 before the point.
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (raw < 0)
        *--p = '-';
    else if (raw > 0 && (flag & kPriceSignPlus) != 0)
        *--p = '+';
    out = CString(p, static_cast<int>(end - p));
    return 1;
}

bool CStockAttr::AttachSymbol(const char* symbolID)
{
    // Unbinds first, so a failed call never leaves the key answering for its previous symbol.
    m_pSymbol = nullptr;
    if (symbolID == nullptr)
        return false;
    const auto& directory = bundled::CurrentDirectory();
    m_pSymbol = directory.Find(symbolID);
    // Records arrive under the proxy's read ID, which is not always the directory's symbol ID.
    if (m_pSymbol == nullptr)
        m_pSymbol = directory.FindByReadId(symbolID);
    return m_pSymbol != nullptr;
}

void CStockAttr::SetSpreadInfo()
{
    // The entries are copied field by field because SpreadInfo is packed and SpreadStep is not, so
    // their layouts differ.
    SpreadTable().Acquire([] {
        std::vector<SpreadInfo> entries;
        for (const auto& step : kSpreadSteps)
            entries.push_back(SpreadInfo { step.exchange, step.from, step.tick });
        return entries;
    });
}

void CStockAttr::FreeSpreadInfo() { SpreadTable().Release(); }
int CStockAttr::GetSpreadInfo(const SpreadInfo** table) { return SpreadTable().Get(table); }

// The result of AttachSymbol is not needed here: an unknown ID leaves the key unbound, and
// GetFieldValue checks for that.
CStaticKey::CStaticKey(const char* symbolID) { AttachSymbol(symbolID); }

int CStaticKey::GetFieldValue(int field) const
{
    if (Symbol() == nullptr || field != kFieldTradeUnit)
        return kNoValue;
    return Symbol()->tradeUnit;
}

void CStockKey::SetExchInfo()
{
    ExchangeTable().Acquire([] {
        std::vector<ExchInfo> entries;
        for (const auto& exchange : bundled::detail::Exchanges()) {
            ExchInfo& e = entries.emplace_back();
            e.nExchange = exchange.code;
            bundled::detail::CopyField(e.szSuffix, sizeof e.szSuffix, exchange.suffix);
            // The language is chosen while the table is built, so the names stay as they are until
            // the last Free and a new Set.
            bundled::detail::CopyField(e.szName, sizeof e.szName, bundled::detail::InProcessCodePage(exchange.nameTraditional, exchange.nameSimplified));
        }
        return entries;
    });
}

void CStockKey::FreeExchInfo() { ExchangeTable().Release(); }
int CStockKey::GetExchInfo(const ExchInfo** table) { return ExchangeTable().Get(table); }

void CStockKey::SetSymbolTypeInfo()
{
    SymbolTypeTable().Acquire([] {
        std::vector<SymbolTypeInfo> entries;
        for (const auto& type : kTypeNames) {
            SymbolTypeInfo& e = entries.emplace_back();
            e.nType = type.type;
            bundled::detail::CopyField(e.szName, sizeof e.szName, bundled::detail::InProcessCodePage(type.traditional, type.simplified));
        }
        return entries;
    });
}

void CStockKey::FreeSymbolTypeInfo() { SymbolTypeTable().Release(); }
int CStockKey::GetSymbolTypeInfo(const SymbolTypeInfo** table) { return SymbolTypeTable().Get(table); }

void CStockKey::SetTADataInfo()
{
    // Copies the constant sessions, so that this table follows the same counting as the others and
    // reads as empty before the first Set.
    SessionTable().Acquire([] { return std::vector<TADataInfo>(std::begin(kSessions), std::end(kSessions)); });
}

void CStockKey::FreeTADataInfo() { SessionTable().Release(); }
int CStockKey::GetTADataInfo(const TADataInfo** table) { return SessionTable().Get(table); }
