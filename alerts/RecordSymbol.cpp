// The symbol a record belongs to: its ID as the host spells it (code and exchange suffix), the
// host's facts of it, and the board value that decides whether the record is looked at at all.
#include "alerts/FieldText.h"

#include "host/lmStock.h"
#include "records/Field.h"
#include "records/FieldAccess.h"
#include "records/SymbolType.h"

#include <bit>
#include <cstring>
#include <iterator>

namespace {

using AlertDataNotify::AlertData;
using detail::kNoValue;
using SymbolLookup = detail::RecordSymbol;

// A blank, tab, line feed, vertical tab, form feed or carriage return (the last five are 9 to 13).
bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// The length of a code of at most 17 bytes that need not be terminated: the first zero byte is
// found a word at a time ((w - 0x01..) & ~w & 0x80.. marks the lowest zero byte exactly).
std::size_t CodeLength(const char* code)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
    for (std::size_t at = 0; at < 16; at += 8) {
        std::uint64_t word;
        std::memcpy(&word, code + at, sizeof word);
        const std::uint64_t zeros = (word - kOnes) & ~word & kHighs;
        if (zeros != 0)
            return at + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
    }
    return code[16] == '\0' ? 16 : 17;
}

} // namespace

namespace detail {

// The record's code is a fixed array that the host need not terminate, so it is read only up to
// its size. Built on the stack: this runs for every field of every arriving record.
SymbolIdText FormSymbolId(const AlertData& record)
{
    SymbolIdText id;
    const char* suffix = ExchangeSuffix(record.nExchange);
    if (suffix == nullptr)
        return id;
    const char* code = record.szCode;
    static_assert(sizeof record.szCode == 17);
    std::size_t last = CodeLength(code);
    std::size_t first = 0;
    while (first < last && IsWhiteSpace(code[first]))
        ++first;
    while (last > first && IsWhiteSpace(code[last - 1]))
        --last;
    if (first == last)
        return id;
    // The code array is copied whole (a copy of fixed size, and codes seldom begin with a blank),
    // and what follows the code is then written over; every suffix has two letters. Bytes past
    // the terminator are not part of the ID.
    static_assert(sizeof id.bytes >= sizeof record.szCode + 4);
    std::memcpy(id.bytes.data(), code, sizeof record.szCode);
    if (first != 0)
        std::memmove(id.bytes.data(), id.bytes.data() + first, last - first);
    const std::size_t codeLength = last - first;
    id.bytes[codeLength] = '.';
    id.bytes[codeLength + 1] = suffix[0];
    id.bytes[codeLength + 2] = suffix[1];
    id.bytes[codeLength + 3] = '\0';
    id.length = static_cast<int>(codeLength + 3);
    return id;
}

const SymbolKey& RecordSymbol::Key()
{
    if (m_key)
        return *m_key;
    if (m_id != nullptr)
        m_key.emplace(m_id->bytes.data());
    else
        m_key.emplace(FormSymbolId(m_record).bytes.data());
    return *m_key;
}

SymbolFacts ReadSymbolFacts(const SymbolKey& key)
{
    return { key.GetSymbolType(), key.GetSubType(), key.GetExchID(), key.GetDecimalPt(),
             key.GetFieldValue(CStaticKey::kFieldTradeUnit), key.Known() };
}

std::int32_t RecordSymbol::TradeUnit()
{
    if (m_record.nUnitFlag == 1)
        return 1;
    const std::int32_t unit = Facts().unitField;
    return unit < 1 ? 1 : unit;
}

std::int32_t BoardFieldValue(const AlertData& record, const SymbolIdText& id)
{
    const QuoteRecord quote = FindQuoteRecord(&record);
    if (quote.getter == nullptr)
        return kNoValue;
    const auto head = [&quote](std::int32_t field) { return static_cast<std::int32_t>(QuoteHeadLayer(quote.body, field)); };
    const std::int32_t board = head(FIELD_BOARD_CODE);
    if ((board == 10 || board == 11) && RecordSymbol(record, id).ExchID() == kExchangeHongKong)
        return board;
    return head(FIELD_BOARD);
}

const char* ExchangeSuffix(std::int32_t exchange)
{
    // By exchange code; null where a code has no suffix. Every suffix has two letters.
    static constexpr const char* kSuffixes[] = {
        nullptr, "TW",    "TE",    "TF",    "SG",    "FX",    "FS",    "HK",    "SH",    "SZ",    nullptr, "JP",
        "US",    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "LN",    "GE",
    };
    if (exchange < 0 || exchange >= static_cast<std::int32_t>(std::size(kSuffixes)))
        return nullptr;
    return kSuffixes[exchange];
}

} // namespace detail

CString GetItemSymbolID(const AlertData* p)
{
    if (p == nullptr)
        return {};
    return CString(detail::FormSymbolId(*p).view());
}

std::int32_t GetItemSymbolType(const AlertData* p) { return p == nullptr ? kNoValue : SymbolLookup(*p).Type(); }
std::int32_t GetItemSubType(const AlertData* p) { return p == nullptr ? kNoValue : SymbolLookup(*p).SubType(); }
std::int32_t GetItemExchID(const AlertData* p) { return p == nullptr ? kNoValue : SymbolLookup(*p).ExchID(); }
std::int32_t GetItemTradeUnit(const AlertData* p) { return p == nullptr ? kNoValue : SymbolLookup(*p).TradeUnit(); }

std::int32_t GetItemDecimalPt(const AlertData* p)
{
    return p == nullptr ? kNoValue : SymbolLookup(*p).DecimalPt();
}
