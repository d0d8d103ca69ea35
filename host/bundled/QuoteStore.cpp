// The latest quote and tick parts of every symbol's records, for the quote keys to answer from.
#include "host/bundled/QuoteStore.h"

#include "host/bundled/Exchanges.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace bundled {

namespace {

using AlertDataNotify::AlertData;

// Holds for each symbol the last quote part and the last tick part, which may come from different
// records, and puts them together as one record on demand. Keep checks the declared lengths
// against the size given, then replaces only the parts a record carries. Read copies header and
// parts into a buffer of its own and passes that to the callback. A shared mutex guards the map,
// so that several readers can copy at once while Keep and Clear take it alone.
struct Part {
    std::int32_t type = 0;
    std::int32_t tickNo = 0; // of the record the part came from
    std::vector<unsigned char> bytes;
};

struct Latest {
    AlertData header; // of the latest record kept, with its part types and lengths cleared
    Part quote;
    Part tick;
};

} // namespace

struct QuoteStore::State {
    mutable std::shared_mutex mutex;
    std::unordered_map<std::string, Latest> symbols;
};

QuoteStore& QuoteStore::Instance()
{
    static QuoteStore store;
    return store;
}

QuoteStore::QuoteStore() : m_state(std::make_unique<State>()) {}

QuoteStore::~QuoteStore() = default;

void QuoteStore::Keep(const AlertDataNotify::AlertData* record, std::size_t size)
{
    if (record == nullptr || size < sizeof(AlertData))
        return;
    AlertData header;
    std::memcpy(&header, record, sizeof header);
    const auto* body = reinterpret_cast<const unsigned char*>(record) + sizeof header;
    const std::size_t room = size - sizeof header;
    // The tick record follows the declared quote length, whether or not the quote part is used.
    const std::size_t quoteLength = header.nQuoteLen > 0 ? static_cast<std::size_t>(header.nQuoteLen) : 0;
    // Checked before the subtraction below, which is unsigned and would wrap round for a quote
    // length beyond the room.
    if (quoteLength > room)
        return;
    const bool hasQuote = header.nQuoteType != 0 && quoteLength > 0;
    // A tick part that would run past the end is left out while the quote part is still kept: with
    // a room of 100, a quote of 60 leaves 40, so a tick of 50 does not count.
    const bool hasTick = header.nTickType != 0 && header.nTickLen > 0
        && static_cast<std::size_t>(header.nTickLen) <= room - quoteLength;
    std::string id = detail::RecordSymbolId(header.szCode, sizeof header.szCode, header.nExchange);
    if (id.empty() || (!hasQuote && !hasTick))
        return;

    const std::unique_lock lock(m_state->mutex);
    Latest& latest = m_state->symbols[std::move(id)];
    latest.header = header;
    // The parts kept may be older than this header, whose types and lengths would then be wrong
    // for them; Read fills them in from the parts.
    latest.header.nQuoteType = latest.header.nQuoteLen = 0;
    latest.header.nTickType = latest.header.nTickLen = 0;
    if (hasQuote) {
        latest.quote.type = header.nQuoteType;
        latest.quote.bytes.assign(body, body + quoteLength);
    }
    if (hasTick) {
        const unsigned char* tick = body + quoteLength;
        latest.tick.type = header.nTickType;
        latest.tick.tickNo = header.nTickNo;
        latest.tick.bytes.assign(tick, tick + header.nTickLen);
    }
}

bool QuoteStore::Read(std::string_view symbolId, const std::function<void(const AlertDataNotify::AlertData&)>& read) const
{
    std::vector<unsigned char> record;
    {
        const std::shared_lock lock(m_state->mutex);
        const auto found = m_state->symbols.find(std::string(symbolId));
        if (found == m_state->symbols.end())
            return false;
        const Latest& latest = found->second;
        AlertData header = latest.header;
        // A part that was never kept gives type 0 and length 0 here, which reads as no part.
        header.nQuoteType = latest.quote.type;
        header.nQuoteLen = static_cast<std::int32_t>(latest.quote.bytes.size());
        header.nTickType = latest.tick.type;
        header.nTickLen = static_cast<std::int32_t>(latest.tick.bytes.size());
        // The header may come from a later record without a tick part, so the tick number is taken
        // from the record that brought the tick.
        header.nTickNo = latest.tick.tickNo;
        record.resize(sizeof header + latest.quote.bytes.size() + latest.tick.bytes.size());
        std::memcpy(record.data(), &header, sizeof header);
        std::copy(latest.quote.bytes.begin(), latest.quote.bytes.end(), record.begin() + sizeof header);
        std::copy(latest.tick.bytes.begin(), latest.tick.bytes.end(), record.end() - static_cast<std::ptrdiff_t>(latest.tick.bytes.size()));
    }
    // The reader runs outside the lock, so that it may deliver or read again without deadlock.
    read(*reinterpret_cast<const AlertData*>(record.data()));
    return true;
}

void QuoteStore::Clear()
{
    const std::unique_lock lock(m_state->mutex);
    m_state->symbols.clear();
}

} // namespace bundled
