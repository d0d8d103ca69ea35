// The bundled market-data proxy: the callback registry and record delivery, symbol handles with
// their tick-subscription counts, and the short symbol information.
#include "host/HVProxy.h"

#include "host/bundled/ProxyControl.h"
#include "host/bundled/QuoteStore.h"
#include "host/bundled/SymbolDirectory.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/Messages.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

struct HVSymbol {
    std::string id;
    int uses = 0;
    std::map<std::pair<int, int>, int> ticks; // (kind, mode) -> subscriptions
};

namespace {

struct Registration {
    HVAlertEventProc proc = nullptr;
    bool removed = false;
    int running = 0; // deliveries inside proc right now, over all threads
};

// Registrations in order of adding. A delivery works on a snapshot, so that adding or removing
// during a delivery never invalidates its walk; a removed registration is skipped from then on.
class CallbackRegistry {
public:
    static CallbackRegistry& Instance()
    {
        static CallbackRegistry registry;
        return registry;
    }

    bool Add(HVAlertEventProc proc)
    {
        const std::lock_guard lock(m_mutex);
        if (std::none_of(m_entries.begin(), m_entries.end(), [proc](const auto& r) { return r->proc == proc; }))
            m_entries.push_back(std::make_shared<Registration>(Registration {proc}));
        return true;
    }

    bool Remove(HVAlertEventProc proc)
    {
        std::unique_lock lock(m_mutex);
        const auto found = std::find_if(m_entries.begin(), m_entries.end(), [proc](const auto& r) { return r->proc == proc; });
        if (found == m_entries.end())
            return false;
        const std::shared_ptr<Registration> registration = *found;
        m_entries.erase(found);
        registration->removed = true;
        // Deliveries of this callback that the calling thread is inside of cannot end before this
        // returns; every other one must.
        const int own = static_cast<int>(std::count(t_running.begin(), t_running.end(), registration.get()));
        m_ended.wait(lock, [&] { return registration->running == own; });
        return true;
    }

    void Deliver(AlertDataNotify::AlertData* record)
    {
        std::vector<std::shared_ptr<Registration>> snapshot;
        {
            const std::lock_guard lock(m_mutex);
            snapshot = m_entries;
        }
        for (const auto& registration : snapshot) {
            {
                const std::lock_guard lock(m_mutex);
                if (registration->removed)
                    continue;
                ++registration->running;
            }
            t_running.push_back(registration.get());
            registration->proc(record);
            t_running.pop_back();
            const std::lock_guard lock(m_mutex);
            if (--registration->running == 0 && registration->removed)
                m_ended.notify_all();
        }
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_ended;
    std::vector<std::shared_ptr<Registration>> m_entries;
    static thread_local std::vector<const Registration*> t_running;
};

thread_local std::vector<const Registration*> CallbackRegistry::t_running;

// One entry per symbol ever asked for; entries live as long as the process, so a handle never
// dangles, and only a handle that is in use is accepted.
class SymbolRegistry {
public:
    static SymbolRegistry& Instance()
    {
        static SymbolRegistry registry;
        return registry;
    }

    HVSymbol* Acquire(std::string_view symbolId)
    {
        const std::lock_guard lock(m_mutex);
        auto found = m_symbols.find(symbolId);
        if (found == m_symbols.end()) {
            auto symbol = std::make_unique<HVSymbol>();
            symbol->id = symbolId;
            m_handles.insert(symbol.get());
            found = m_symbols.emplace(symbol->id, std::move(symbol)).first;
        }
        ++found->second->uses;
        return found->second.get();
    }

    bool Release(HVSymbol* handle)
    {
        const std::lock_guard lock(m_mutex);
        if (!InUse(handle))
            return false;
        --handle->uses;
        return true;
    }

    bool ChangeTicks(HVSymbol* handle, int kind, int mode, int change)
    {
        if (kind < 1 || (mode != 1 && mode != 2))
            return false;
        const std::lock_guard lock(m_mutex);
        if (!InUse(handle))
            return false;
        int& count = handle->ticks[{kind, mode}];
        if (count + change < 0)
            return false;
        count += change;
        return true;
    }

    int TickCount(std::string_view symbolId, int kind) const
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_symbols.find(symbolId);
        if (found == m_symbols.end())
            return 0;
        int total = 0;
        for (const auto& [key, count] : found->second->ticks)
            if (key.first == kind)
                total += count;
        return total;
    }

    int UseCount(std::string_view symbolId) const
    {
        const std::lock_guard lock(m_mutex);
        const auto found = m_symbols.find(symbolId);
        return found == m_symbols.end() ? 0 : found->second->uses;
    }

private:
    bool InUse(HVSymbol* handle) const { return m_handles.contains(handle) && handle->uses > 0; }

    mutable std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<HVSymbol>, std::less<>> m_symbols;
    std::unordered_set<const HVSymbol*> m_handles;
};

// Copies text into a field of size bytes, NUL-terminated, never splitting a double-byte character.
void CopyText(char* field, std::size_t size, std::string_view text)
{
    std::size_t length = 0;
    while (length < text.size()) {
        const std::size_t next = length + detail::CharLength(text.data(), length, text.size());
        if (next > size - 1)
            break;
        length = next;
    }
    std::memcpy(field, text.data(), length);
    field[length] = '\0';
}

} // namespace

int HVAddAlertEvent(HVAlertEventProc proc)
{
    return proc != nullptr && CallbackRegistry::Instance().Add(proc) ? 1 : 0;
}

int HVRemoveAlertEvent(HVAlertEventProc proc)
{
    return proc != nullptr && CallbackRegistry::Instance().Remove(proc) ? 1 : 0;
}

HVSymbolHandle HVGetSymbol(const char* symbolID)
{
    if (symbolID == nullptr)
        return nullptr;
    const bundled::SymbolRecord* symbol = bundled::CurrentDirectory().Find(symbolID);
    return symbol == nullptr ? nullptr : SymbolRegistry::Instance().Acquire(symbol->id);
}

int HVSymbolAddTick(HVSymbolHandle handle, int kind, int mode)
{
    return SymbolRegistry::Instance().ChangeTicks(handle, kind, mode, 1) ? 1 : 0;
}

int HVSymbolRemoveTick(HVSymbolHandle handle, int kind, int mode)
{
    return SymbolRegistry::Instance().ChangeTicks(handle, kind, mode, -1) ? 1 : 0;
}

int HVReleaseSymbol(HVSymbolHandle handle)
{
    return SymbolRegistry::Instance().Release(handle) ? 1 : 0;
}

int HVGetSymbolInfo(const char* symbolID, void* buffer)
{
    if (symbolID == nullptr || buffer == nullptr)
        return 0;
    const bundled::SymbolRecord* symbol = bundled::CurrentDirectory().Find(symbolID);
    if (symbol == nullptr)
        return 0;
    SymbolInfo info;
    info.nExchange = symbol->exchange;
    CopyText(info.szSymbolID, sizeof info.szSymbolID, symbol->id);
    const std::string& name = GetACP() == CP_GBK ? symbol->nameSimplified : symbol->nameTraditional;
    CopyText(info.szName, sizeof info.szName, FromUtf8(name));
    std::memcpy(buffer, &info, sizeof info);
    return 1;
}

namespace bundled {

bool DeliverRecord(const AlertDataNotify::AlertData* record, std::size_t size)
{
    using AlertDataNotify::AlertData;
    if (record == nullptr || size < sizeof(AlertData))
        return false;
    AlertData header;
    std::memcpy(&header, record, sizeof header);
    // A record that claims more than it holds would send every reader past its end.
    if (header.nQuoteLen < 0 || header.nTickLen < 0
        || sizeof(AlertData) + static_cast<std::size_t>(header.nQuoteLen) + static_cast<std::size_t>(header.nTickLen) > size)
        return false;
    QuoteStore::Instance().Keep(record, size);
    // The callbacks get a copy of their own: the record is valid only during the call, and a
    // callback that writes into it must not change what the feed plays next.
    const auto* bytes = reinterpret_cast<const unsigned char*>(record);
    std::vector<unsigned char> copy(bytes, bytes + size);
    CallbackRegistry::Instance().Deliver(reinterpret_cast<AlertData*>(copy.data()));
    return true;
}

namespace {

struct NotifyWindows {
    std::mutex mutex;
    std::vector<HWND> windows;
};

NotifyWindows& QuoteNotifyWindows()
{
    static NotifyWindows windows;
    return windows;
}

} // namespace

void AddQuoteNotifyWindow(HWND window)
{
    NotifyWindows& w = QuoteNotifyWindows();
    const std::lock_guard lock(w.mutex);
    if (std::find(w.windows.begin(), w.windows.end(), window) == w.windows.end())
        w.windows.push_back(window);
}

void RemoveQuoteNotifyWindow(HWND window)
{
    NotifyWindows& w = QuoteNotifyWindows();
    const std::lock_guard lock(w.mutex);
    std::erase(w.windows, window);
}

int NotifyAllReset()
{
    NotifyWindows& w = QuoteNotifyWindows();
    const std::lock_guard lock(w.mutex);
    int posted = 0;
    for (const HWND window : w.windows)
        posted += ::PostMessage(window, kQuoteNotifyMessage, CStockKey::kNotifyAllReset, 0) ? 1 : 0;
    return posted;
}

int SubscriptionCount(std::string_view symbolId, int kind)
{
    return SymbolRegistry::Instance().TickCount(symbolId, kind);
}

int SymbolUseCount(std::string_view symbolId)
{
    return SymbolRegistry::Instance().UseCount(symbolId);
}

} // namespace bundled
