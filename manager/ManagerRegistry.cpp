// The registry of initialised managers: registration, removal that waits for running deliveries.
#include "manager/ManagerRegistry.h"

#include <algorithm>

namespace detail {

thread_local int ManagerRegistry::t_running = 0;

ManagerRegistry& ManagerRegistry::Instance()
{
    static ManagerRegistry registry;
    return registry;
}

void ManagerRegistry::Add(CVuRedodMgr* manager)
{
    const std::lock_guard lock(m_mutex);
    m_managers.push_back(manager);
    m_generation.fetch_add(1, std::memory_order_release);
}

void ManagerRegistry::Remove(const CVuRedodMgr* manager)
{
    std::unique_lock lock(m_mutex);
    std::erase(m_managers, manager);
    m_generation.fetch_add(1, std::memory_order_release);
    WaitForOthers(lock);
}

void ManagerRegistry::Clear()
{
    std::unique_lock lock(m_mutex);
    m_managers.clear();
    m_generation.fetch_add(1, std::memory_order_release);
    WaitForOthers(lock);
}

void ManagerRegistry::Begin(std::vector<CVuRedodMgr*>& snapshot, unsigned& generation)
{
    const std::lock_guard lock(m_mutex);
    snapshot.assign(m_managers.begin(), m_managers.end());
    generation = m_generation.load(std::memory_order_relaxed);
    ++m_running;
    ++t_running;
}

void ManagerRegistry::End()
{
    {
        const std::lock_guard lock(m_mutex);
        --m_running;
        --t_running;
    }
    m_ended.notify_all();
}

bool ManagerRegistry::Contains(const CVuRedodMgr* manager)
{
    const std::lock_guard lock(m_mutex);
    return std::find(m_managers.begin(), m_managers.end(), manager) != m_managers.end();
}

void ManagerRegistry::WaitForOthers(std::unique_lock<std::mutex>& lock)
{
    // This thread's own deliveries are further up its stack and cannot end while it waits here.
    m_ended.wait(lock, [this] { return m_running == t_running; });
}

} // namespace detail
