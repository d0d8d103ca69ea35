// The watch list behind IKTApp::AddWatchListSymbols.
#include "host/bundled/WatchList.h"

#include <algorithm>
#include <mutex>
#include <utility>

namespace bundled {
namespace {

// Keeps one list of symbol IDs for the process, with its observer, behind a single mutex. Adding
// splits a comma-separated text, appends the IDs not yet listed and reports them to the observer
// once the lock is released.
struct List {
    std::mutex mutex;
    std::vector<std::string> symbols;
    WatchListObserver observer;
};

List& TheList()
{
    static List list;
    return list;
}

std::string_view Trim(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    // Some character is not blank here, so the second search finds one too.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

std::vector<std::string> WatchList()
{
    List& list = TheList();
    const std::lock_guard lock(list.mutex);
    // Returns a copy, so the caller can go through it without the lock.
    return list.symbols;
}

void ClearWatchList()
{
    List& list = TheList();
    const std::lock_guard lock(list.mutex);
    list.symbols.clear();
}

WatchListObserver SetWatchListObserver(WatchListObserver observer)
{
    List& list = TheList();
    const std::lock_guard lock(list.mutex);
    return std::exchange(list.observer, std::move(observer));
}

namespace detail {

int AddWatchListSymbols(HWND owner, std::string_view symbols)
{
    List& list = TheList();
    std::vector<std::string> added;
    WatchListObserver observer;
    {
        const std::lock_guard lock(list.mutex);
        while (!symbols.empty()) {
            const auto comma = symbols.find(',');
            const std::string_view symbol = Trim(symbols.substr(0, comma));
            symbols = comma == std::string_view::npos ? std::string_view() : symbols.substr(comma + 1);
            // IDs appended earlier in this loop count as well: with an empty list, "A, B,,A" adds
            // A and B and returns 2.
            if (symbol.empty() || std::find(list.symbols.begin(), list.symbols.end(), symbol) != list.symbols.end())
                continue;
            list.symbols.emplace_back(symbol);
            added.emplace_back(symbol);
        }
        // Copied under the lock, so that replacing the observer meanwhile cannot destroy the one
        // being called.
        observer = list.observer;
    }
    // Called with no lock held, so that the observer may read the list.
    if (observer)
        observer(owner, added);
    return static_cast<int>(added.size());
}

} // namespace detail
} // namespace bundled
