// The registry of initialised managers that the proxy's callback offers each record to.
#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

class CVuRedodMgr;

namespace detail {

// A delivery offers its record to the managers registered when it began, skipping any removed
// meanwhile; Remove and Clear return only once no delivery on another thread can still reach a
// removed manager. A delivery may remove managers itself (its own thread is not waited for).
class ManagerRegistry {
public:
    static ManagerRegistry& Instance();

    void Add(CVuRedodMgr* manager);
    void Remove(const CVuRedodMgr* manager);
    void Clear();

    template <class Call>
    void ForEach(Call&& call);

private:
    ManagerRegistry() = default;
    void Begin(std::vector<CVuRedodMgr*>& snapshot, unsigned& generation);
    void End();
    bool Contains(const CVuRedodMgr* manager);
    // Called with m_mutex held by lock.
    void WaitForOthers(std::unique_lock<std::mutex>& lock);

    std::mutex m_mutex;
    std::condition_variable m_ended;
    std::vector<CVuRedodMgr*> m_managers;
    int m_running = 0;
    std::atomic<unsigned> m_generation { 0 };
    static thread_local int t_running;
};

template <class Call>
void ManagerRegistry::ForEach(Call&& call)
{
    // Reused per thread and nesting depth, so that a delivery allocates nothing once it has seen
    // the registry's size; a deque keeps outer snapshots in place when a nested one is added.
    thread_local std::deque<std::vector<CVuRedodMgr*>> snapshots;
    const std::size_t depth = static_cast<std::size_t>(t_running);
    if (snapshots.size() <= depth)
        snapshots.resize(depth + 1);
    std::vector<CVuRedodMgr*>& snapshot = snapshots[depth];
    unsigned generation = 0;
    Begin(snapshot, generation);
    struct Ender {
        ManagerRegistry& registry;
        ~Ender() { registry.End(); }
    } ender { *this };
    for (CVuRedodMgr* manager : snapshot) {
        if (m_generation.load(std::memory_order_acquire) != generation && !Contains(manager))
            continue;
        call(manager);
    }
}

} // namespace detail
