// Bitmap resources as data: images in XPM form, registered per module and found through the
// current module state as bitmap resources are.
#pragma once

#include "platform/core/ModuleState.h"

#include <span>

struct BitmapResource {
    UINT id {};
    // The XPM lines: values, colours, then the pixel rows.
    const char* const* xpm {};
};

// Registers a module's bitmaps for as long as the object lives; a static of the module.
class BitmapResourceRegistration {
public:
    BitmapResourceRegistration(const AFX_MODULE_STATE* module, std::span<const BitmapResource> bitmaps);
    ~BitmapResourceRegistration();
    BitmapResourceRegistration(const BitmapResourceRegistration&) = delete;
    BitmapResourceRegistration& operator=(const BitmapResourceRegistration&) = delete;

private:
    const AFX_MODULE_STATE* m_module;
};

// Bitmap id of the current module, else of the other modules in the order they registered;
// null when none has it.
const BitmapResource* FindBitmapResource(UINT id);
