// CFont: LOGFONT records turned into Qt fonts with the framework's height rules.
#include "platform/ui/Font.h"

#include "platform/core/CodePage.h"
#include "platform/core/Mbcs.h"
#include "platform/ui/DC.h"
#include "platform/ui/GdiTable.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace detail {

namespace {

// Cell height (ascent plus descent) of the font at a pixel size.
int CellHeight(QFont font, int pixelSize)
{
    font.setPixelSize(pixelSize);
    return QFontMetrics(font).height();
}

// The largest pixel size whose cell height does not pass the requested one, which is how the
// framework's font mapper reads a positive height; at least 1.
int PixelSizeForCell(const QFont& font, int cellHeight)
{
    const int first = CellHeight(font, cellHeight);
    int size = std::max(1, static_cast<int>(std::lround(double(cellHeight) * cellHeight / std::max(first, 1))));
    // The first guess is off by a pixel or two through rounding of the metrics; a few steps settle it.
    for (int step = 0; step < 8 && size > 1 && CellHeight(font, size) > cellHeight; ++step)
        --size;
    for (int step = 0; step < 8 && CellHeight(font, size + 1) <= cellHeight; ++step)
        ++size;
    return size;
}

std::unique_ptr<QFont> MakeQFont(const LOGFONT& logFont)
{
    auto font = std::make_unique<QFont>();
    const std::size_t faceLength = strnlen(logFont.lfFaceName, LF_FACESIZE);
    if (faceLength > 0)
        font->setFamilies({ QString::fromStdString(ToUtf8(std::string_view(logFont.lfFaceName, faceLength))) });
    const LONG weight = logFont.lfWeight == FW_DONTCARE ? FW_NORMAL : std::clamp<LONG>(logFont.lfWeight, 1, 1000);
    font->setWeight(static_cast<QFont::Weight>(weight));
    font->setItalic(logFont.lfItalic != 0);
    font->setUnderline(logFont.lfUnderline != 0);
    font->setStrikeOut(logFont.lfStrikeOut != 0);
    if (logFont.lfQuality == NONANTIALIASED_QUALITY)
        font->setStyleStrategy(QFont::NoAntialias);

    if (logFont.lfHeight < 0)
        font->setPixelSize(-logFont.lfHeight);
    else if (logFont.lfHeight > 0)
        font->setPixelSize(PixelSizeForCell(*font, logFont.lfHeight));
    else
        font->setPixelSize(std::max(1, QFontInfo(*font).pixelSize()));

    if (logFont.lfWidth > 0) {
        const int natural = std::max(1, QFontMetrics(*font).averageCharWidth());
        font->setStretch(std::clamp(static_cast<int>(std::lround(100.0 * logFont.lfWidth / natural)), 1, 4000));
    }
    return font;
}

// Copies a face name into the record's field, cut at a character boundary so that a double-byte
// character is never split by the field's length.
void CopyFaceName(LOGFONT& logFont, LPCTSTR faceName)
{
    std::memset(logFont.lfFaceName, 0, sizeof logFont.lfFaceName);
    if (faceName == nullptr)
        return;
    const std::string_view kept = CutAtCharacter(faceName, LF_FACESIZE - 1);
    std::memcpy(logFont.lfFaceName, kept.data(), kept.size());
}

} // namespace

bool HasGuiApp()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

int ScreenDpiY()
{
    if (!HasGuiApp() || QGuiApplication::primaryScreen() == nullptr)
        return 96;
    return static_cast<int>(std::lround(QGuiApplication::primaryScreen()->logicalDotsPerInchY()));
}

LOGFONT LogFontOf(const QFont& font)
{
    LOGFONT logFont;
    logFont.lfHeight = -std::max(1, QFontInfo(font).pixelSize());
    logFont.lfWeight = font.weight();
    logFont.lfItalic = font.italic() ? 1 : 0;
    logFont.lfUnderline = font.underline() ? 1 : 0;
    logFont.lfStrikeOut = font.strikeOut() ? 1 : 0;
    logFont.lfCharSet = DEFAULT_CHARSET;
    CopyFaceName(logFont, FromUtf8(font.family().toStdString()).c_str());
    return logFont;
}

} // namespace detail

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                       BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                       BYTE pitchAndFamily, LPCTSTR faceName)
{
    LOGFONT logFont {
        .lfHeight = height,
        .lfWidth = width,
        .lfEscapement = escapement,
        .lfOrientation = orientation,
        .lfWeight = weight,
        .lfItalic = italic,
        .lfUnderline = underline,
        .lfStrikeOut = strikeOut,
        .lfCharSet = charSet,
        .lfOutPrecision = outPrecision,
        .lfClipPrecision = clipPrecision,
        .lfQuality = quality,
        .lfPitchAndFamily = pitchAndFamily,
    };
    detail::CopyFaceName(logFont, faceName);
    return CreateFontIndirect(&logFont);
}

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont)
{
    if (m_hObject != nullptr || logFont == nullptr || !detail::HasGuiApp())
        return FALSE;
    m_hObject = detail::AddFont(*logFont, detail::MakeQFont(*logFont), this);
    return TRUE;
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc)
{
    LOGFONT logFont;
    logFont.lfCharSet = DEFAULT_CHARSET;
    logFont.lfHeight = pointSize;
    detail::CopyFaceName(logFont, faceName);
    return CreatePointFontIndirect(&logFont, dc);
}

BOOL CFont::CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc)
{
    if (logFont == nullptr)
        return FALSE;
    const int dpi = dc != nullptr ? dc->GetDeviceCaps(LOGPIXELSY) : detail::ScreenDpiY();
    LOGFONT scaled = *logFont;
    // The size is in tenths of a point, and there are 720 of those to the inch.
    scaled.lfHeight = -std::abs(static_cast<LONG>(std::lround(double(dpi) * logFont->lfHeight / 720.0)));
    return CreateFontIndirect(&scaled);
}

int CFont::GetLogFont(LOGFONT* logFont) const
{
    if (logFont == nullptr || !detail::GetFont(m_hObject, logFont, nullptr))
        return 0;
    return static_cast<int>(sizeof(LOGFONT));
}

CFont* CFont::FromHandle(HFONT font)
{
    return ::GetObjectType(font) == OBJ_FONT ? dynamic_cast<CFont*>(CGdiObject::FromHandle(font)) : nullptr;
}
