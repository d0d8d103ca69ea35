// The template registry and the conversion of dialog units through the template font's metrics.
#include "platform/ui/DialogTemplate.h"

#include "platform/core/Mbcs.h"
#include "platform/core/ResourceRegistry.h"

#include <QFont>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace {

using Registry = detail::ResourceRegistry<DialogTemplate>;

// An exact language match wins wherever it stands; otherwise the first template with the ID is
// used. If only 1028 exists, a request for 2052 gets that one.
const DialogTemplate* FindIn(std::span<const DialogTemplate> templates, UINT id, WORD language)
{
    const DialogTemplate* other = nullptr;
    for (const DialogTemplate& t : templates) {
        if (t.id != id)
            continue;
        if (t.language == language)
            return &t;
        if (other == nullptr)
            other = &t;
    }
    return other;
}

// Rounded to the nearest, halves away from zero, as MulDiv does.
int MulDiv(int value, int numerator, int denominator)
{
    // The product is formed in 64 bits so that it cannot overflow. 3 * 6 / 4 = 4.5 gives (18 + 2)
    // / 4 = 5, and -3 gives -5. The denominator must be positive.
    const long long product = static_cast<long long>(value) * numerator;
    const long long half = denominator / 2;
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

} // namespace

DialogTemplateRegistration::DialogTemplateRegistration(const AFX_MODULE_STATE* module, std::span<const DialogTemplate> templates)
    : m_module(module)
{
    Registry::Instance().Add(module, templates);
}

DialogTemplateRegistration::~DialogTemplateRegistration() { Registry::Instance().Remove(m_module); }

const DialogTemplate* FindDialogTemplate(UINT id)
{
    // Every code page other than GBK asks for Traditional Chinese.
    const WORD language = GetACP() == CP_GBK ? LANG_SIMPLIFIED_CHINESE : LANG_TRADITIONAL_CHINESE;
    return Registry::Instance().Find([id, language](std::span<const DialogTemplate> templates) { return FindIn(templates, id, language); });
}

namespace detail {

void MakeDialogFont(const DialogTemplate& dialog, QFont& font)
{
    // Without a face the application's default family stays.
    font = QFont();
    if (dialog.fontFace != nullptr && *dialog.fontFace != '\0')
        font.setFamilies(QStringList { QString::fromUtf8(dialog.fontFace) });
    // 9 points become 12 pixels, and a size of 0 counts as 9 points. Qt requires a pixel size
    // above zero.
    font.setPixelSize(std::max(1, MulDiv(dialog.pointSize != 0 ? dialog.pointSize : 9, 96, 72)));
}

} // namespace detail

DialogBaseUnits BaseUnitsOf(const DialogTemplate& dialog)
{
    QFont font;
    detail::MakeDialogFont(dialog, font);
    const QFontMetrics metrics(font);
    // Halving with + 1 rounds the average up: 338 pixels / 26 = 13, and (13 + 1) / 2 = 7.
    const int alphabet = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return DialogBaseUnits { .x = (alphabet / 26 + 1) / 2, .y = metrics.height() };
}

CRect DialogUnitsToPixels(const DialogBaseUnits& units, const CRect& rect)
{
    // Horizontal values are quarters of a base unit, vertical ones eighths: with y = 13, 14 units
    // give (182 + 4) / 8 = 23 pixels.
    return CRect(MulDiv(rect.left, units.x, 4), MulDiv(rect.top, units.y, 8), MulDiv(rect.right, units.x, 4),
                 MulDiv(rect.bottom, units.y, 8));
}
