// Reads a header section's caption off two pictures of it: one at the width under test, one with
// room to spare, both with the sort arrow shown.
#pragma once

#include <QImage>

#include <algorithm>
#include <utility>

namespace testing_support {

// The first and last pixel columns of the caption in a picture of a section wide enough to hold
// its caption and, far to its right, the arrow. The background of each row is read at spareX, a
// column between the two. (-1, -1) when no caption is drawn.
inline std::pair<int, int> CaptionColumns(const QImage& wide, int spareX)
{
    int left = -1;
    int right = -1;
    for (int y = 0; y < wide.height(); ++y) {
        const QRgb background = wide.pixel(spareX, y);
        for (int x = 0; x < spareX; ++x) {
            if (wide.pixel(x, y) == background)
                continue;
            left = left < 0 ? x : std::min(left, x);
            right = std::max(right, x);
        }
    }
    return { left, right };
}

// Whether the narrow picture shows the caption somewhere exactly as the wide one does: not cut
// short with an ellipsis, and not covered by the arrow. The caption may stand elsewhere in the
// wider section (a centred caption moves); a section's background changes only from top to bottom.
inline bool ShowsCaptionWhole(const QImage& narrow, const QImage& wide, int spareX)
{
    const auto [left, right] = CaptionColumns(wide, spareX);
    if (left < 0 || right - left + 1 > narrow.width())
        return false;
    const QImage caption = wide.copy(left, 0, right - left + 1, wide.height());
    for (int x = 0; x + caption.width() <= narrow.width(); ++x)
        if (narrow.copy(x, 0, caption.width(), narrow.height()) == caption)
            return true;
    return false;
}

} // namespace testing_support
