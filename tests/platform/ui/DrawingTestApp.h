// The Qt widget application that the drawing tests measure fonts with, on the offscreen platform,
// and the helpers that read what a DC drew into an image.
#pragma once

#include "platform/core/Mbcs.h"

#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace testing_support {

// One per process, made on first use; fonts need a GUI application, and no display is needed.
inline void EnsureGuiApp()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "vuredod-drawing-tests";
    static char* argv[] = { name, nullptr };
    static QApplication app(argc, argv);
}

// An image of the given size at 96 pixels per inch, filled with one colour.
inline QImage MakeImage(int width, int height, QRgb fill = qRgb(255, 255, 255), int dpi = 96)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    const int dotsPerMeter = static_cast<int>(dpi / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

// The bounding box of the pixels that differ from the fill colour; null when there are none.
inline QRect InkBounds(const QImage& image, QRgb fill = qRgb(255, 255, 255))
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != fill)
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

// Every test starts in the Traditional code page and leaves it so.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EnsureGuiApp();
        SetProcessCodePage(CP_BIG5);
    }
    void TearDown() override { SetProcessCodePage(CP_BIG5); }
};

} // namespace testing_support
