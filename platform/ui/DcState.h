// What a CDC keeps: the painter it draws with, the device it measures on, and the objects and
// colours selected into it. For the DC sources only.
#pragma once

#include "platform/ui/DC.h"
#include "platform/ui/GdiTable.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <QPoint>

#include <memory>

namespace detail {

struct DcState {
    // Where drawing goes: a paint event's painter (put back as found when the DC goes) or the
    // DC's own painter on an image; none for a DC that only measures.
    QPainter* painter {};
    std::unique_ptr<QPainter> ownPainter;
    bool borrowed {};
    // Where text is measured; the screen when null.
    QPaintDevice* device {};
    bool hasDevice {};
    int dpiX { 96 };
    int dpiY { 96 };

    // The DC's initial font, as a handle of its own so that SelectObject can hand it back.
    CFont defaultFont;
    HGDIOBJ font {};
    QFont qfont;
    HGDIOBJ pen {};
    PenSpec penSpec;
    HGDIOBJ brush {};
    BrushSpec brushSpec;
    COLORREF textColor { RGB(0, 0, 0) };
    COLORREF bkColor { RGB(255, 255, 255) };
    int bkMode { OPAQUE };
    QPoint position;

    DcState() = default;
    DcState(const DcState&) = delete;
    DcState& operator=(const DcState&) = delete;
    ~DcState()
    {
        if (borrowed)
            painter->restore();
    }

    // device: what measures (and gives the resolution); font: the DC's initial font.
    void Init(QPaintDevice* measureDevice, const QFont& initialFont)
    {
        device = measureDevice;
        if (device != nullptr) {
            dpiX = device->logicalDpiX();
            dpiY = device->logicalDpiY();
        } else {
            dpiX = dpiY = ScreenDpiY();
        }
        pen = GetStockObject(BLACK_PEN);
        GetPen(pen, penSpec);
        brush = GetStockObject(WHITE_BRUSH);
        GetBrush(brush, brushSpec);
        if (!HasGuiApp())
            return;
        qfont = initialFont;
        defaultFont.Attach(AddFont(LogFontOf(initialFont), std::make_unique<QFont>(initialFont), nullptr));
        font = defaultFont.m_hObject;
    }

    QFontMetrics Metrics() const { return device != nullptr ? QFontMetrics(qfont, device) : QFontMetrics(qfont); }
    QFontMetricsF MetricsF() const { return device != nullptr ? QFontMetricsF(qfont, device) : QFontMetricsF(qfont); }
};

} // namespace detail
