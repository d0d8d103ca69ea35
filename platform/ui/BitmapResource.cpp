// The bitmap registry: modules register and unregister on any thread as libraries load.
#include "platform/ui/BitmapResource.h"

#include "platform/core/ResourceRegistry.h"

#include <algorithm>

namespace {

using Registry = detail::ResourceRegistry<BitmapResource>;

// The result points into the registered span itself, so it is good only as long as the array
// behind that span. The first of two equal ids wins.
const BitmapResource* FindIn(std::span<const BitmapResource> bitmaps, UINT id)
{
    const auto it = std::find_if(bitmaps.begin(), bitmaps.end(), [id](const BitmapResource& b) { return b.id == id; });
    return it == bitmaps.end() ? nullptr : &*it;
}

} // namespace

BitmapResourceRegistration::BitmapResourceRegistration(const AFX_MODULE_STATE* module, std::span<const BitmapResource> bitmaps)
    : m_module(module)
{
    Registry::Instance().Add(module, bitmaps);
}

// Goes by the module pointer kept at construction, the same one that Add was given.
BitmapResourceRegistration::~BitmapResourceRegistration() { Registry::Instance().Remove(m_module); }

const BitmapResource* FindBitmapResource(UINT id)
{
    return Registry::Instance().Find([id](std::span<const BitmapResource> bitmaps) { return FindIn(bitmaps, id); });
}
