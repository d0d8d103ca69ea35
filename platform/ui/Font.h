// CFont: a font handle made from the framework's LOGFONT record, its face name in the process code
// page and its height in pixels.
#pragma once

#include "platform/ui/Gdi.h"

class CDC;

inline constexpr int LF_FACESIZE = 32;

inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_THIN = 100;
inline constexpr LONG FW_LIGHT = 300;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_MEDIUM = 500;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;
inline constexpr LONG FW_HEAVY = 900;

inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;

struct LOGFONT {
    // Pixels: negative is the character (em) height, positive the cell height (ascent plus
    // descent), 0 the default size.
    LONG lfHeight {};
    // Average character width in pixels; 0 keeps the face's own proportions.
    LONG lfWidth {};
    LONG lfEscapement {};
    LONG lfOrientation {};
    LONG lfWeight {};
    BYTE lfItalic {};
    BYTE lfUnderline {};
    BYTE lfStrikeOut {};
    BYTE lfCharSet {};
    BYTE lfOutPrecision {};
    BYTE lfClipPrecision {};
    BYTE lfQuality {};
    BYTE lfPitchAndFamily {};
    // In the process code page; empty for the application's default face.
    char lfFaceName[LF_FACESIZE] {};
};
using LPLOGFONT = LOGFONT*;

class CFont : public CGdiObject {
public:
    CFont() = default;

    // Escapement, orientation, character set, precisions and pitch are accepted and not used;
    // quality NONANTIALIASED_QUALITY turns smoothing off. FALSE when this font already holds a
    // handle, or when no Qt GUI application exists to supply fonts.
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic, BYTE underline,
                    BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision, BYTE quality,
                    BYTE pitchAndFamily, LPCTSTR faceName);
    BOOL CreateFontIndirect(const LOGFONT* logFont);
    // pointSize in tenths of a point, converted with the DC's LOGPIXELSY (the screen's without one)
    // to a character height.
    BOOL CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc = nullptr);

    // The record the font was created from; the size of a LOGFONT, 0 without a live font.
    int GetLogFont(LOGFONT* logFont) const;

    operator HFONT() const { return static_cast<HFONT>(GetSafeHandle()); } // NOLINT(google-explicit-constructor)
    static CFont* FromHandle(HFONT font);
};

class QFont;

namespace detail {
// Fonts need a Qt GUI application (QGuiApplication or QApplication) for their metrics.
bool HasGuiApp();
// The screen's logical pixels per inch vertically; 96 without a Qt GUI application.
int ScreenDpiY();
// The record that makes a font like the given Qt font: its family, pixel size and style.
LOGFONT LogFontOf(const QFont& font);
} // namespace detail
