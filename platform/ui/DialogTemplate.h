// Dialog templates as data: the dialog's frame and its controls in dialog units, one template per
// ID and language, registered per module and found through the current module state and the
// process language as dialog resources are.
#pragma once

#include "platform/core/ModuleState.h"
#include "platform/ui/Geometry.h"

#include <span>

class QFont;

inline constexpr WORD LANG_TRADITIONAL_CHINESE = 1028;
inline constexpr WORD LANG_SIMPLIFIED_CHINESE = 2052;

struct DialogItemTemplate {
    UINT id {};
    // The window class: "STATIC", "BUTTON".
    const char* className {};
    // UTF-8; converted to the process code page when the control is made.
    const char* text {};
    // WS_ bits and the class's own bits; WS_CHILD is implied.
    DWORD style {};
    // Dialog units.
    short x {};
    short y {};
    short cx {};
    short cy {};
};

struct DialogTemplate {
    UINT id {};
    WORD language {};
    DWORD style {};
    // UTF-8, as the item texts.
    const char* caption {};
    const char* fontFace {};
    WORD pointSize {};
    // Dialog units; the size is the client area's.
    short x {};
    short y {};
    short cx {};
    short cy {};
    std::span<const DialogItemTemplate> items;
};

// Registers a module's templates for as long as the object lives; a static of the module, beside
// its module state. Only the state's address is kept, so it may be made before the state is.
class DialogTemplateRegistration {
public:
    DialogTemplateRegistration(const AFX_MODULE_STATE* module, std::span<const DialogTemplate> templates);
    ~DialogTemplateRegistration();
    DialogTemplateRegistration(const DialogTemplateRegistration&) = delete;
    DialogTemplateRegistration& operator=(const DialogTemplateRegistration&) = delete;

private:
    const AFX_MODULE_STATE* m_module;
};

// Template id in the language of the process code page (950: 1028, 936: 2052): the current
// module's first, then the other modules' in the order they registered; within a module another
// language when it lacks the one asked for, as resource look-up falls back. Null when none has id.
const DialogTemplate* FindDialogTemplate(UINT id);

// The horizontal and vertical base units of a template's font: the average width of its
// alphabet's letters and its height, in pixels. A dialog unit is a quarter of the first and an
// eighth of the second. Needs the Qt GUI application.
struct DialogBaseUnits {
    int x {};
    int y {};
};
DialogBaseUnits BaseUnitsOf(const DialogTemplate& dialog);
CRect DialogUnitsToPixels(const DialogBaseUnits& units, const CRect& rect);

namespace detail {
// The template's font: its face at the point size's pixel height on a 96-dpi screen.
void MakeDialogFont(const DialogTemplate& dialog, QFont& font);
} // namespace detail
