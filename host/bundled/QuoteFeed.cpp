// The main window's view of the records, kept on the proxy's thread under one short lock.
#include "host/bundled/QuoteFeed.h"

#include "host/HVProxy.h"
#include "host/bundled/Exchanges.h"
#include "host/bundled/SymbolDirectory.h"
#include "records/Field.h"
#include "records/FieldAccess.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

namespace bundled {

namespace {

using AlertDataNotify::AlertData;

struct Symbol {
    QuoteSnapshot quote;
    PriceSeries series;
    std::uint64_t revision {};
    bool changed {};
    bool bidQuoted {}; // the last price is the bid
};

std::int32_t TickElseQuote(const AlertData* record, std::int32_t field)
{
    const std::int32_t tick = GetTickInt(record, field);
    return tick != kNoPrice ? tick : GetQuoteInt(record, field);
}

} // namespace

struct QuoteFeed::State {
    mutable std::mutex mutex;
    std::unordered_map<std::string, Symbol> symbols;
    // Revisions are never reused, not even after a Clear, so that a reader's revision of a symbol
    // that was forgotten and came back cannot match by chance.
    std::uint64_t lastRevision {};

    void Take(const AlertData* record);
};

namespace {

// The proxy's callbacks are plain functions: this is the feed they reach. HVRemoveAlertEvent
// waits for deliveries under way, so the state outlives every call that found it here.
std::atomic<QuoteFeed::State*> g_live { nullptr };

void OnRecord(AlertData* record)
{
    if (QuoteFeed::State* const state = g_live.load(std::memory_order_acquire))
        state->Take(record);
}

} // namespace

void QuoteFeed::State::Take(const AlertData* record)
{
    // What is read from the record is read before the lock, which then guards only the map.
    std::string id = detail::RecordSymbolId(record->szCode, sizeof record->szCode, record->nExchange);
    if (id.empty())
        return;
    const std::int32_t trade = TickElseQuote(record, FIELD_TRADE);
    const std::int32_t bid = TickElseQuote(record, FIELD_BID);
    std::int32_t close = GetQuoteInt(record, FIELD_PREV_CLOSE);
    if (close == kNoPrice)
        close = GetQuoteInt(record, FIELD_REFERENCE);
    const std::int32_t time = record->nTime;

    const std::lock_guard lock(mutex);
    auto found = symbols.find(id);
    if (found == symbols.end()) {
        const SymbolRecord* const known = CurrentDirectory().FindByReadId(id);
        found = symbols.emplace(std::move(id), Symbol {}).first;
        found->second.bidQuoted = known != nullptr && known->symbolType == kBidQuoted;
    }
    Symbol& symbol = found->second;
    // A price of 0 stands for "not traded yet" in the records; it is never a price to show.
    const std::int32_t last = symbol.bidQuoted ? bid : trade;
    if (last != kNoPrice && last > 0) {
        const std::int32_t seconds = time / 10000 * 3600 + time / 100 % 100 * 60 + time % 100;
        symbol.series.Add(seconds, last);
        symbol.revision = ++lastRevision;
        symbol.changed = symbol.changed || last != symbol.quote.last;
        symbol.quote.last = last;
        symbol.quote.time = time;
    }
    if (close != kNoPrice && close != symbol.quote.previousClose) {
        symbol.quote.previousClose = close;
        symbol.changed = true;
    }
}

QuoteFeed::QuoteFeed() : m_state(std::make_unique<State>())
{
    State* expected = nullptr;
    if (!g_live.compare_exchange_strong(expected, m_state.get(), std::memory_order_acq_rel))
        throw std::logic_error("a quote feed is listening already");
    HVAddAlertEvent(OnRecord);
}

QuoteFeed::~QuoteFeed()
{
    HVRemoveAlertEvent(OnRecord);
    g_live.store(nullptr, std::memory_order_release);
}

std::vector<std::string> QuoteFeed::TakeChanged()
{
    std::vector<std::string> changed;
    const std::lock_guard lock(m_state->mutex);
    for (auto& [id, symbol] : m_state->symbols) {
        if (symbol.changed)
            changed.push_back(id);
        symbol.changed = false;
    }
    return changed;
}

std::optional<QuoteSnapshot> QuoteFeed::Latest(std::string_view readId) const
{
    const std::lock_guard lock(m_state->mutex);
    const auto found = m_state->symbols.find(std::string(readId));
    if (found == m_state->symbols.end())
        return std::nullopt;
    return found->second.quote;
}

bool QuoteFeed::SeriesSince(std::string_view readId, std::uint64_t& revision, std::vector<PricePoint>& points) const
{
    const std::lock_guard lock(m_state->mutex);
    const auto found = m_state->symbols.find(std::string(readId));
    const std::uint64_t now = found == m_state->symbols.end() ? 0 : found->second.revision;
    if (now == revision)
        return false;
    revision = now;
    if (found == m_state->symbols.end())
        points.clear();
    else
        points = found->second.series.Points();
    return true;
}

void QuoteFeed::Clear()
{
    const std::lock_guard lock(m_state->mutex);
    m_state->symbols.clear();
}

} // namespace bundled
