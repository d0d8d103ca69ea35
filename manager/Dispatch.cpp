// The manager's dispatch of alert records and quote notifications, its quote keys and tick
// subscriptions, and the copy, replacement and update of the alert map.
#include "manager/CVuRedodMgr.h"

#include "alerts/AlertItem.h"
#include "alerts/FieldText.h"
#include "alerts/RecordFacts.h"
#include "host/HVProxy.h"
#include "host/LMSProxy.h"
#include "host/lmStock.h"
#include "host/lmSymbol.h"
#include "manager/AlertListSave.h"
#include "manager/DispatchIndex.h"
#include "manager/KeyFilter.h"
#include "persistence/AlertMap.h"
#include "platform/core/FileFind.h"
#include "platform/core/MapWalk.h"
#include "records/AlertData.h"
#include "records/Field.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace {

constexpr int kTickKinds[] = { 1, 8, 5 };
constexpr int kTickMode = 2;
constexpr int kLmsAlertSettingsChanged = 39;

// The process-wide objects every record reaches, taken once: they live until the library unloads.
CAlertMap<CAlertItem>& Items()
{
    static CAlertMap<CAlertItem>& map = CVuRedodMgr::AlertMap();
    return map;
}

// Raised whenever ReBuildReadIDMap changes the read-ID map (always under the write lock), so that
// the key filter and the dispatch index can tell that they were built from an older map.
std::atomic<std::uint64_t> g_readIDVersion { 0 };

// The keys a record can reach, checked before the lock is taken, and where each key leads, used
// under the lock. Both are constant-initialised, so a record reaches them without the guard that a
// function-local static would need.
constinit detail::KeyFilter g_reachable;
constinit detail::DispatchIndex g_routes;
// The longest key a record can form, its code followed by a point and a two-character suffix,
// must fit into an entry of the index.
static_assert(sizeof(AlertDataNotify::AlertData {}.szCode) + 3 <= detail::DispatchIndex::kMaxKey);

// The memory a record's dispatch prefetches before it reads the key's slot: the item and its list
// of conditions.
detail::DispatchIndex::Hints HintsOf(const CObject* value)
{
    const auto* const item = static_cast<const CAlertItem*>(value);
    return { item, item != nullptr ? item->m_arInfo.GetData() : nullptr };
}

// Asks for an object's memory ahead of its use: one request per cache line of its size, from its
// first byte on.
template <typename T>
void PrefetchWhole(const void* object)
{
    constexpr std::size_t kCacheLine = 64;
    const auto* const bytes = static_cast<const char*>(object);
    for (std::size_t at = 0; at < sizeof(T); at += kCacheLine)
        __builtin_prefetch(bytes + at);
}

// The key versions of the alert map and of the read-ID map at the moment a record arrived.
struct KeyVersions {
    std::uint64_t alert;
    std::uint64_t readID;
};

// Brings the key filter and the dispatch index up to date with the keys of both maps and returns
// the key versions they now match. The caller holds the write lock.
KeyVersions RefreshReachable()
{
    static const CVuRedodMgr::ReadIDMap& readIDs = CVuRedodMgr::AlertReadIDMap();
    CAlertMap<CAlertItem>& items = Items();
    const KeyVersions now { items.GetKeyVersion(), g_readIDVersion.load(std::memory_order_relaxed) };
    // Both are rebuilt here and nowhere else, so a current index means a current filter.
    if (g_routes.IsCurrent(now.alert, now.readID))
        return now;
    g_routes.Rebuild(items, readIDs, HintsOf, now.alert, now.readID);
    const std::size_t keyCount = static_cast<std::size_t>(items.GetCount()) + readIDs.size();
    g_reachable.Refresh(now.alert, now.readID, keyCount, [&items](auto add) {
        detail::ForEachItem(items, [&add](const CString& key, CObject*) { add(key.view()); });
        for (const auto& [readID, keys] : readIDs)
            add(readID.view());
    });
    return now;
}

// A condition's own sound when its file is there, else the alert map's, which PlayAlertSound in
// turn replaces by the default sound when that file is missing too.
CString FiredSoundPath(const CString& own)
{
    CFileFind finder;
    return finder.FindFile(own) ? own : Items().GetSoundPath();
}

bool HasEnabledCondition(const CAlertItem& item)
{
    for (int i = 0; i < item.GetInfoCount(); ++i) {
        const AlertInfo* info = item.GetAlertInfo(i);
        if (info != nullptr && info->Check != 0)
            return true;
    }
    return false;
}

} // namespace

void CVuRedodMgr::ChangeTicks(bool add) const
{
    for (const CString& symbol : m_setTickSymbol) {
        HVSymbolHandle handle = HVGetSymbol(symbol);
        if (handle == nullptr)
            continue;
        for (const int kind : kTickKinds) {
            if (add)
                HVSymbolAddTick(handle, kind, kTickMode);
            else
                HVSymbolRemoveTick(handle, kind, kTickMode);
        }
        HVReleaseSymbol(handle);
    }
}

CVuRedodMgr::Dispatch CVuRedodMgr::DispatchTo(CObject* const* slot, detail::RecordFacts& facts, const CAlertItem* done)
{
    if (slot == nullptr)
        return { true, nullptr };
    auto* const item = static_cast<CAlertItem*>(*slot);
    if (item == nullptr)
        return { false, nullptr };
    // The read ID of most symbols is their own ID, so the read-ID pass meets the item evaluated
    // first again; a second look would fire a level condition twice for one record.
    if (item == done)
        return { true, item };
    const std::int32_t kind = facts.Record()->nKind;
    if ((kind != detail::kQuoteKind && kind != detail::kTradeKind) || !item->CheckData(this, facts))
        return { true, item };
    const detail::ConditionOptionsSet& options = item->Options();
    if (m_bShowAletMsg != 0 && Items().m_bSoundEnable != 0)
        PlayAlertSound(options.FiredSound().IsEmpty() ? Items().GetSoundPath() : FiredSoundPath(options.FiredSound()));
    // A condition that fires once has unchecked itself, and is stored so.
    if (options.Unchecked())
        detail::SaveAlertList(m_sDataFolder);
    return { true, item };
}

void CVuRedodMgr::AlertDataNotify(AlertDataNotify::AlertData* data)
{
    if (data == nullptr)
        return;
    const detail::SymbolIdText id = detail::FormSymbolId(*data);
    const std::string_view key = id.view();
    const std::uint64_t hash = detail::CStringHash {}(key);
    CAlertMap<CAlertItem>& items = Items();
    // A record of a symbol that no map holds would find nothing under the lock: it neither waits
    // for the lock nor needs its Field 5 read (a read without effects).
    if (!g_reachable.MayReach(hash, items.GetKeyVersion(), g_readIDVersion.load(std::memory_order_acquire)))
        return;
    // A record whose board (field 5) is the one without alerts raises none. BoardFieldValue reads the
    // value that GetFieldText would turn into text, so the check compares numbers and formats no text.
    if (detail::BoardFieldValue(*data, id) == detail::kBoardWithoutAlerts)
        return;

    static CRWLock& lock = AlertWLock();
    const detail::WriteGuard guard(lock);
    // The maps' keys change seldom, so the index is most often current already.
    KeyVersions arrival { items.GetKeyVersion(), g_readIDVersion.load(std::memory_order_relaxed) };
    if (!g_routes.IsCurrent(arrival.alert, arrival.readID)) [[unlikely]]
        arrival = RefreshReachable();
    const detail::DispatchIndex::Route route = g_routes.Find(key, hash);
    if (!route.held)
        return;
    // The item (its ID, its list, the symbol facts it keeps and its plans) and its list of
    // conditions are asked for before the slot is read, so that their lines arrive together
    // rather than one after another when the item has gone cold since its last record.
    PrefetchWhole<CAlertItem>(route.hints[0]);
    __builtin_prefetch(route.hints[1]);
    // Every item the record goes to reads the same record-wide facts; they read nothing until an
    // item asks.
    detail::RecordFacts facts(data, id);
    const Dispatch direct = DispatchTo(route.slot, facts, nullptr);
    if (!direct.proceed)
        return;
    for (std::uint32_t i = 0; i < route.otherCount; ++i) {
        // The slots are those of the maps' keys when the record arrived. A host that changed the
        // keys from inside a dispatch (from an alert-center sink, say) may have freed them, and
        // the read-ID list with them: the record's dispatch ends there.
        if (items.GetKeyVersion() != arrival.alert || g_readIDVersion.load(std::memory_order_relaxed) != arrival.readID)
            return;
        if (!DispatchTo(route.others[i], facts, direct.item).proceed)
            return;
    }
}

LRESULT CVuRedodMgr::OnHVSDataNotify(WPARAM kind, LPARAM argument)
{
    const detail::WriteGuard guard(AlertWLock());
    CAlertMap<CAlertItem>& map = AlertMap();
    // The item whose key took the notification, else the last one walked.
    CAlertItem* current = nullptr;
    detail::ForEachItem<CAlertItem>(map, [&](const CString&, CAlertItem* item) {
        current = item;
        return item == nullptr || item->m_pStockKey == nullptr || item->m_pStockKey->OnHVSDataNotify(kind, argument) == 0;
    });

    if (kind == CStockKey::kNotifyAllReset) {
        GetNewStockKey();
    } else if (kind == CStockKey::kNotifySymbolReset && current != nullptr && argument != 0 && current->m_pStockKey != nullptr) {
        const char* const symbol = reinterpret_cast<const char*>(argument);
        CString readID;
        current->m_pStockKey->GetReadID(readID, 0);
        if (std::strcmp(current->GetID(), symbol) == 0 || readID == symbol)
            current->ResetLastTick();
    }
    return 0;
}

void CVuRedodMgr::GetNewStockKey()
{
    ChangeTicks(false);
    m_setTickSymbol.clear();
    {
        const detail::WriteGuard guard(AlertWLock());
        // The host asks for new keys when its symbol data may have changed, so the facts that
        // items keep of their symbols are read afresh.
        detail::ForgetSymbolFacts();
        detail::ForEachItem<CAlertItem>(AlertMap(), [this](const CString& key, CAlertItem* item) {
            if (item == nullptr)
                return;
            delete item->m_pStockKey;
            item->m_pStockKey = nullptr;
            SymbolInfo info;
            if (GetSymbolInfo(key, info) == 0)
                return;
            auto stockKey = std::make_unique<CStockKey>();
            if (stockKey->Setup(key, 1, nullptr, m_sOwnerID, 1, false) == 0)
                return;
            item->m_pStockKey = stockKey.release();
            if (HasEnabledCondition(*item))
                m_setTickSymbol.insert(key);
        });
    }
    ChangeTicks(true);
    ReBuildReadIDMap();
}

void CVuRedodMgr::ReBuildReadIDMap()
{
    const detail::WriteGuard guard(AlertWLock());
    auto& readIDs = AlertReadIDMap();
    readIDs.clear();
    detail::ForEachItem<const CAlertItem>(AlertMap(), [&readIDs](const CString& key, const CAlertItem* item) {
        if (item == nullptr || item->m_pStockKey == nullptr)
            return;
        CString readID;
        item->m_pStockKey->GetReadID(readID, 0);
        if (readID.IsEmpty())
            return;
        std::vector<CString>& keys = readIDs[readID];
        const bool known = std::any_of(keys.begin(), keys.end(), [&key](const CString& k) { return k.CompareNoCase(key) == 0; });
        if (!known)
            keys.push_back(key);
    });
    g_readIDVersion.store(g_readIDVersion.load(std::memory_order_relaxed) + 1, std::memory_order_release);
    RefreshReachable();
}

void CVuRedodMgr::GetAlertMap(CAlertMap<CAlertItem>& out)
{
    const detail::WriteGuard guard(AlertWLock());
    out = AlertMap();
}

void CVuRedodMgr::SetAlertMap(const CAlertMap<CAlertItem>& in)
{
    const detail::WriteGuard guard(AlertWLock());
    AlertMap() = in;
}

void CVuRedodMgr::UpdateAlertMap(CAlertMap<CAlertItem>& in)
{
    {
        const detail::WriteGuard guard(AlertWLock());
        if (in.IsEqual(AlertMap()))
            return;
        AlertMap() = in;
    }
    GetNewStockKey();
    LMSCall("", -1, kLmsAlertSettingsChanged, "");
}
