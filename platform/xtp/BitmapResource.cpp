// The bitmap registry: modules register and unregister on any thread as libraries load.
#include "platform/xtp/BitmapResource.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

// Keeps the bitmap lists of the registered modules and finds a bitmap by its ID, in the current
// module first and then in all of them. A BitmapResourceRegistration adds its module's list when
// constructed and takes it out when destroyed, and FindBitmapResource searches what is there. They
// share one registry and hold its mutex while they use it.
struct Registered {
    const AFX_MODULE_STATE* module;
    // A view, not a copy: the array must outlive its registration, and lookups return pointers
    // into it.
    std::span<const BitmapResource> bitmaps;
};

struct Registry {
    std::mutex mutex;
    std::vector<Registered> modules;
};

Registry& TheRegistry()
{
    // Made on first use, so registrations that are themselves static objects find it ready in
    // whatever order they are constructed.
    static Registry registry;
    return registry;
}

const BitmapResource* FindIn(std::span<const BitmapResource> bitmaps, UINT id)
{
    const auto it = std::find_if(bitmaps.begin(), bitmaps.end(), [id](const BitmapResource& b) { return b.id == id; });
    return it == bitmaps.end() ? nullptr : &*it;
}

} // namespace

BitmapResourceRegistration::BitmapResourceRegistration(const AFX_MODULE_STATE* module, std::span<const BitmapResource> bitmaps)
    : m_module(module)
{
    Registry& r = TheRegistry();
    const std::lock_guard lock(r.mutex);
    r.modules.push_back(Registered { module, bitmaps });
}

BitmapResourceRegistration::~BitmapResourceRegistration()
{
    Registry& r = TheRegistry();
    const std::lock_guard lock(r.mutex);
    // Matched by module, so this removes every list registered for that module.
    std::erase_if(r.modules, [this](const Registered& m) { return m.module == m_module; });
}

const BitmapResource* FindBitmapResource(UINT id)
{
    Registry& r = TheRegistry();
    const std::lock_guard lock(r.mutex);
    const AFX_MODULE_STATE* current = AfxGetModuleState();
    // Modules may use the same ID: if two both have 101, the current one's bitmap wins. The second
    // loop falls back to registration order.
    for (const Registered& m : r.modules)
        if (m.module == current)
            if (const BitmapResource* b = FindIn(m.bitmaps, id))
                return b;
    for (const Registered& m : r.modules)
        if (const BitmapResource* b = FindIn(m.bitmaps, id))
            return b;
    return nullptr;
}
