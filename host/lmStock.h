// The host's quote library: symbol attributes from the directory (CStockAttr, CStaticKey), the
// live quote key (CStockKey) and the process-wide reference tables the keys share.
#pragma once

#include "host/lmSymbol.h"
#include "platform/core/CString.h"
#include "platform/core/WinTypes.h"

#include <cstddef>
#include <cstdint>

namespace bundled {
struct SymbolRecord;
}

#pragma pack(push, 1)

// One step of an exchange's tick ladder: from nFrom up to the next step's nFrom, prices move by
// nTick. Both in ten-thousandths of the currency unit, so that every ladder fits integers.
struct SpreadInfo {
    std::int16_t nExchange {};
    std::int32_t nFrom {};
    std::int32_t nTick {};
};

// The name of a symbol type, in the process code page when the table was set.
struct SymbolTypeInfo {
    std::int32_t nType {};
    char szName[32] {};
};

// An exchange's regular session, HHMMSS local exchange time, as charts and sessions use it.
struct TADataInfo {
    std::int16_t nExchange {};
    std::int32_t nOpen {};
    std::int32_t nClose {};
};

#pragma pack(pop)

static_assert(offsetof(SpreadInfo, nFrom) == 2 && offsetof(SpreadInfo, nTick) == 6 && sizeof(SpreadInfo) == 10);
static_assert(offsetof(SymbolTypeInfo, szName) == 4 && sizeof(SymbolTypeInfo) == 36);
static_assert(offsetof(TADataInfo, nOpen) == 2 && offsetof(TADataInfo, nClose) == 6 && sizeof(TADataInfo) == 10);

// A symbol's static attributes as the directory gives them. A symbol the directory lacks answers
// 0 for every attribute and "--" for every price.
class CStockAttr {
public:
    CStockAttr() = default;
    virtual ~CStockAttr() = default;
    CStockAttr(const CStockAttr&) = default;
    CStockAttr& operator=(const CStockAttr&) = default;

    int GetSymbolType() const;
    int GetSubType() const;
    int GetDecimalPt() const;
    int GetExchID() const;
    // Prints a raw integer price with the symbol's decimals ("600.5" for 6005 at one decimal).
    // The no-value marker prints "--" and the market-price marker "999999999"; flag
    // kPriceSignPlus puts a '+' before a positive price. Non-zero when a number was printed.
    int GetPriceString(int raw, CString& out, int flag) const;

    static constexpr int kPriceSignPlus = 1;

    // The tick ladders of every exchange; reference-counted with FreeSpreadInfo, so that each
    // manager's set and free pair leaves the others' tables in place.
    static void SetSpreadInfo();
    static void FreeSpreadInfo();
    // Entry count (0 while not set); *table points at the entries until the last free.
    static int GetSpreadInfo(const SpreadInfo** table);

protected:
    // Binds to the directory's symbol; false (and unbound) for an unknown ID.
    bool AttachSymbol(const char* symbolID);
    const bundled::SymbolRecord* Symbol() const { return m_pSymbol; }

private:
    const bundled::SymbolRecord* m_pSymbol {};
};

// A throw-away key for one symbol's static data, built per look-up.
class CStaticKey : public CStockAttr {
public:
    explicit CStaticKey(const char* symbolID);

    // Host field 176 is the trade unit; every other field, and any field of an unknown symbol,
    // answers the no-value marker.
    int GetFieldValue(int field) const;

    static constexpr int kFieldTradeUnit = 176;
};

class CStockKey : public CStockAttr {
public:
    // Reference tables, reference-counted like CStockAttr::SetSpreadInfo: set them before the
    // first key, free them in reverse order.
    static void SetExchInfo();
    static void FreeExchInfo();
    static int GetExchInfo(const ExchInfo** table);
    static void SetSymbolTypeInfo();
    static void FreeSymbolTypeInfo();
    static int GetSymbolTypeInfo(const SymbolTypeInfo** table);
    static void SetTADataInfo();
    static void FreeTADataInfo();
    static int GetTADataInfo(const TADataInfo** table);

    // Instance members (host/bundled/StockKey.cpp).
    // The static attributes above answer once Setup has called AttachSymbol(symbolID).
    // A key reads the latest quote and tick the proxy delivered for its symbol, on every call; the
    // no-value marker (text "--") stands for what has not arrived.
    CStockKey() = default;
    ~CStockKey() override = default;
    // A manager's alert item owns its key; a copy would double the ownership.
    CStockKey(const CStockKey&) = delete;
    CStockKey& operator=(const CStockKey&) = delete;

    // Non-zero when the directory knows the symbol. The bundled proxy pushes no quotes to windows,
    // so the request kind, notify target, notify mode and quiet flag change nothing.
    int Setup(const char* symbolID, int kind, void* target, const char* ownerID, int mode, bool quiet);
    const CString& GetSymbolID() const { return m_sSymbolID; }
    const CString& GetOwnerID() const { return m_sOwnerID; }
    // The ID the proxy reports the symbol under; empty before Setup. The bundled quote library
    // has one kind of read ID, whatever the flag. Non-zero when there is one.
    int GetReadID(CString& out, int flag) const;

    // Quote fields: the latest quote first, then the latest tick. Fields 128 and 176 are the
    // trade unit; 78 the change, 79 the change in hundredths of a percent, 80 the outer volume's
    // share in hundredths of a percent; 72 and 74 fall back to the sum of their five levels.
    std::int32_t GetField(int field) const;
    // The same with its display text; kSignPlus puts a '+' before a positive number.
    std::int32_t GetFieldString(int field, CString& text, int flag) const;
    // Tick fields: the latest tick first, then the latest quote. tick1 0 or below means the latest
    // tick; any other number must be the latest tick's, since the store keeps no older ones
    // (another number answers the marker). tick2, the end of a range of ticks, is not needed then.
    std::int32_t GetTickField(int tick1, int tick2, int field) const;
    std::int32_t GetTickFieldString(int tick1, int tick2, int field, CString& text, int flag) const;
    // A printf format for a value of the field: prices with the symbol's decimals, percentages
    // and the basis with two, volumes with three when they have a fraction, else none.
    CString GetEMGStockFormat(int field, double value) const;

    // Non-zero when a quote notification concerns the key: kind 1 (every quote was reset)
    // concerns every set-up key; kind 3 (one symbol's quotes were reset) has as argument the
    // address of the symbol's text, equal to the key's symbol ID or read ID. Other kinds: 0.
    virtual int OnHVSDataNotify(WPARAM kind, LPARAM argument);

    static constexpr int kSignPlus = 1;
    static constexpr WPARAM kNotifyAllReset = 1;
    static constexpr WPARAM kNotifySymbolReset = 3;

private:
    std::int32_t Read(int tick1, bool tickFirst, int field, CString* text, int flag) const;

    CString m_sSymbolID;
    CString m_sOwnerID;
    // ---- End of instance members ----
};
