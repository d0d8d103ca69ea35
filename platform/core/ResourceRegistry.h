// The resources of one kind (dialog templates, bitmaps) that each module registers while it is
// loaded, and the look-up that prefers the current module's and falls back to every other's.
#pragma once

#include "platform/core/ModuleState.h"

#include <algorithm>
#include <mutex>
#include <span>
#include <vector>

namespace detail {

template <class T>
class ResourceRegistry {
public:
    // One per kind, used only from inside the platform library.
    static ResourceRegistry& Instance()
    {
        static ResourceRegistry registry;
        return registry;
    }

    void Add(const AFX_MODULE_STATE* module, std::span<const T> records)
    {
        const std::lock_guard lock(m_mutex);
        m_modules.push_back({ module, records });
    }
    void Remove(const AFX_MODULE_STATE* module)
    {
        const std::lock_guard lock(m_mutex);
        std::erase_if(m_modules, [module](const Registered& m) { return m.module == module; });
    }
    // The first record findIn(records) gives in the current module's records, else in every
    // module's in order of registration; null when none has it.
    template <class FindIn>
    const T* Find(FindIn findIn)
    {
        const AFX_MODULE_STATE* current = AfxGetModuleState();
        const std::lock_guard lock(m_mutex);
        for (const Registered& m : m_modules)
            if (m.module == current)
                if (const T* found = findIn(m.records))
                    return found;
        for (const Registered& m : m_modules)
            if (const T* found = findIn(m.records))
                return found;
        return nullptr;
    }

private:
    struct Registered {
        const AFX_MODULE_STATE* module;
        std::span<const T> records;
    };

    // Guarded: libraries load and unload on any thread.
    std::mutex m_mutex;
    std::vector<Registered> m_modules;
};

} // namespace detail
