// The latest record the proxy delivered per symbol, which the quote keys answer from.
#pragma once

#include "records/AlertData.h"

#include <functional>
#include <memory>
#include <string_view>

namespace bundled {

// Keeps the latest quote record and the latest tick record of each symbol (a record without a
// quote part leaves the kept quote as it was, and likewise for ticks). Thread-safe: the proxy's
// delivery thread keeps, the user-interface thread reads.
class QuoteStore {
public:
    static QuoteStore& Instance();

    // Keeps a copy of the parts of a record of size bytes.
    void Keep(const AlertDataNotify::AlertData* record, std::size_t size);
    // Calls read with a record that holds the symbol's latest quote and tick parts, during the
    // call only; false when nothing was kept for the symbol.
    bool Read(std::string_view symbolId, const std::function<void(const AlertDataNotify::AlertData&)>& read) const;
    void Clear();

    QuoteStore(const QuoteStore&) = delete;
    QuoteStore& operator=(const QuoteStore&) = delete;

private:
    QuoteStore();
    ~QuoteStore();
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace bundled
