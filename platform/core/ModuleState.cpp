// Module states, the per-thread current state and string-resource look-up across modules.
#include "platform/core/ModuleState.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

thread_local AFX_MODULE_STATE* t_current = nullptr;

// Modules in the order they registered; guarded because libraries load and unload on any thread.
struct ModuleRegistry {
    std::mutex mutex;
    std::vector<HINSTANCE> modules;
};

ModuleRegistry& Registry()
{
    static ModuleRegistry registry;
    return registry;
}

const char* FindIn(HINSTANCE module, UINT id, unsigned codePage)
{
    if (!module)
        return nullptr;
    const std::span<const StringResource> table =
        codePage == CP_GBK ? module->strings.simplified : module->strings.traditional;
    // Tables are sorted by ID (checked by the resource tests), so a binary search finds it.
    const auto it = std::lower_bound(table.begin(), table.end(), id,
                                     [](const StringResource& r, UINT key) { return r.id < key; });
    return (it != table.end() && it->id == id) ? it->text : nullptr;
}

} // namespace

AFX_MODULE_STATE::AFX_MODULE_STATE(HINSTANCE instance)
    : m_hCurrentInstanceHandle(instance), m_hCurrentResourceHandle(instance)
{
    if (!instance)
        return;
    ModuleRegistry& r = Registry();
    const std::lock_guard lock(r.mutex);
    r.modules.push_back(instance);
}

AFX_MODULE_STATE::~AFX_MODULE_STATE()
{
    if (!m_hCurrentInstanceHandle)
        return;
    ModuleRegistry& r = Registry();
    const std::lock_guard lock(r.mutex);
    std::erase(r.modules, m_hCurrentInstanceHandle);
}

AFX_MODULE_STATE* AfxGetAppModuleState()
{
    static AFX_MODULE_STATE process { nullptr };
    return &process;
}

AFX_MODULE_STATE* AfxGetModuleState() { return t_current ? t_current : AfxGetAppModuleState(); }
HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }
HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : m_pPrevious(t_current)
{
    t_current = state;
}

AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { t_current = m_pPrevious; }

bool AfxLoadString(UINT id, std::string& out)
{
    out.clear();
    const unsigned codePage = GetACP();
    // The current module first; then the others, as the framework searches its chain of
    // libraries. The fallback is what lets a library load its own strings on a thread that never
    // switched state, such as the market-data proxy's.
    const char* text = FindIn(AfxGetResourceHandle(), id, codePage);
    if (!text) {
        ModuleRegistry& r = Registry();
        const std::lock_guard lock(r.mutex);
        for (HINSTANCE module : r.modules)
            if ((text = FindIn(module, id, codePage)))
                break;
    }
    if (!text)
        return false;
    out = Utf8ToCodePage(text, codePage);
    return true;
}
