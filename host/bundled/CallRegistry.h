// A list of listeners that other threads call while it changes: the alert center's managers and
// the alert-data service's sinks.
#pragma once

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace bundled::detail {

// ForEach works on a snapshot and calls each target with no lock held, so a target may call back
// into the registry (add, remove, walk again) and may take locks of its own. Remove returns only
// once no call on another thread is still inside the removed target; calls the removing thread is
// itself inside of are not waited for, so a target may remove itself. Lock order: whatever a
// caller holds, then m_mutex, which is never held across a call out.
template <class T>
class CallRegistry {
public:
    // false for null or a target already registered.
    bool Add(T* target)
    {
        if (target == nullptr)
            return false;
        const std::lock_guard lock(m_mutex);
        if (Find(target) != m_entries.end())
            return false;
        m_entries.push_back(std::make_shared<Entry>(Entry { target }));
        return true;
    }

    // false for a target that is not registered.
    bool Remove(const T* target)
    {
        std::unique_lock lock(m_mutex);
        const auto found = Find(target);
        if (found == m_entries.end())
            return false;
        const std::shared_ptr<Entry> entry = *found;
        m_entries.erase(found);
        entry->removed = true;
        const auto own = std::count(t_running.begin(), t_running.end(), entry.get());
        m_ended.wait(lock, [&] { return entry->running == own; });
        return true;
    }

    // Calls call(target) for each target registered when the walk began and not removed since,
    // in order of registration.
    template <class Call>
    void ForEach(Call&& call)
    {
        std::vector<std::shared_ptr<Entry>> snapshot;
        {
            const std::lock_guard lock(m_mutex);
            snapshot = m_entries;
        }
        for (const std::shared_ptr<Entry>& entry : snapshot) {
            {
                const std::lock_guard lock(m_mutex);
                if (entry->removed)
                    continue;
                ++entry->running;
            }
            const Running running(*this, *entry);
            call(entry->target);
        }
    }

private:
    struct Entry {
        T* target = nullptr;
        bool removed = false;
        long running = 0; // calls inside target right now, over all threads
    };

    // Marks a call in progress on this thread for its duration, so that Remove can tell its own
    // thread's calls from others', and wakes a waiting Remove when one ends.
    class Running {
    public:
        Running(CallRegistry& registry, Entry& entry) : m_registry(registry), m_entry(entry)
        {
            t_running.push_back(&entry);
        }
        ~Running()
        {
            // Calls nest, so this thread's latest mark is this call's.
            t_running.pop_back();
            const std::lock_guard lock(m_registry.m_mutex);
            --m_entry.running;
            if (m_entry.removed)
                m_registry.m_ended.notify_all();
        }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        CallRegistry& m_registry;
        Entry& m_entry;
    };

    auto Find(const T* target)
    {
        return std::find_if(m_entries.begin(), m_entries.end(), [target](const auto& e) { return e->target == target; });
    }

    std::mutex m_mutex;
    std::condition_variable m_ended;
    std::vector<std::shared_ptr<Entry>> m_entries;
    static inline thread_local std::vector<const Entry*> t_running;
};

} // namespace bundled::detail
