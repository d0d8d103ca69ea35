// What the proxy's records tell the host's main window: each symbol's latest price and previous
// close, its price line of the day, and which symbols changed since the window last looked.
#pragma once

#include "host/bundled/PriceSeries.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bundled {

// Prices are raw integers at the symbol's decimals; a missing one is kNoPrice.
inline constexpr std::int32_t kNoPrice = INT32_MIN;

struct QuoteSnapshot {
    std::int32_t last = kNoPrice;
    std::int32_t previousClose = kNoPrice; // from the records; kNoPrice until one carries it
    std::int32_t time {};                  // HHMMSS of the latest record that set the last price
};

// Listens to the proxy's records (its own callback, registered while the feed lives) on the
// proxy's thread, where it only notes the record under one short lock; the user-interface thread
// takes what changed at its own pace. Symbols are keyed by the read ID the records carry. One feed
// at a time: a second one throws std::logic_error.
class QuoteFeed {
public:
    QuoteFeed();
    // When it returns, the proxy calls the feed no more.
    ~QuoteFeed();
    QuoteFeed(const QuoteFeed&) = delete;
    QuoteFeed& operator=(const QuoteFeed&) = delete;

    // The read IDs whose price or previous close changed since the last call, each once.
    std::vector<std::string> TakeChanged();
    std::optional<QuoteSnapshot> Latest(std::string_view readId) const;
    // The symbol's price line, copied into points when it changed since revision (which is then
    // moved on); false when it did not. A symbol without records has revision 0 and no points.
    bool SeriesSince(std::string_view readId, std::uint64_t& revision, std::vector<PricePoint>& points) const;
    // Forgets every symbol, as a session that starts again from its first record needs.
    void Clear();

    struct State;

private:
    std::unique_ptr<State> m_state;
};

} // namespace bundled
