// Bitmaps decode through Qt's XPM reader; image lists keep one ARGB image per entry.
#include "platform/ui/ImageList.h"

#include "platform/ui/BitmapResource.h"

#include <algorithm>

#include <QImage>

// Loads bitmaps from XPM resources and cuts them into equal tiles for an image list. A list must
// be created before Add, since Create fixes the tile size and the flags that Add uses. The
// constructors and destructors are defined here, where QImage is a complete type.
CBitmap::CBitmap() = default;
CBitmap::~CBitmap() = default;

BOOL CBitmap::LoadBitmap(UINT id)
{
    // A bitmap loads once, so the pointer from Image stays valid as long as the bitmap lives.
    if (m_image)
        return FALSE;
    const BitmapResource* resource = FindBitmapResource(id);
    if (resource == nullptr || resource->xpm == nullptr)
        return FALSE;
    auto image = std::make_unique<QImage>(resource->xpm);
    if (image->isNull())
        return FALSE;
    m_image = std::move(image);
    return TRUE;
}

CSize CBitmap::GetSize() const
{
    return m_image ? CSize(m_image->width(), m_image->height()) : CSize();
}

CImageList::CImageList() = default;
CImageList::~CImageList() = default;

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    if (m_created || cx <= 0 || cy <= 0)
        return FALSE;
    m_size = CSize(cx, cy);
    m_flags = flags;
    m_created = true;
    m_images.reserve(static_cast<std::size_t>(std::max(initial, 0) + std::max(grow, 0)));
    return TRUE;
}

int CImageList::Add(CBitmap* bitmap, COLORREF mask)
{
    if (!m_created || bitmap == nullptr || bitmap->Image() == nullptr)
        return -1;
    // Gives each pixel the 32-bit QRgb layout that the mask loop reads and writes.
    const QImage source = bitmap->Image()->convertToFormat(QImage::Format_ARGB32);
    // A bitmap 50 wide cut at 16 gives 3 images; one shorter than an image gives none, and rows
    // below the image height are ignored.
    const int count = source.height() >= m_size.cy ? source.width() / m_size.cx : 0;
    if (count == 0)
        return -1;
    const QRgb transparent = qRgb(GetRValue(mask), GetGValue(mask), GetBValue(mask));
    const int first = GetImageCount();
    for (int i = 0; i < count; ++i) {
        QImage image = source.copy(i * m_size.cx, 0, m_size.cx, m_size.cy);
        if (m_flags & ILC_MASK) {
            for (int y = 0; y < image.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
                // Alpha is forced to 255 for the comparison, so pixels match by colour alone; a
                // match becomes 0, fully transparent.
                for (int x = 0; x < image.width(); ++x)
                    if ((line[x] | 0xFF000000u) == transparent)
                        line[x] = 0;
            }
        }
        m_images.push_back(std::move(image));
    }
    return first;
}

int CImageList::GetImageCount() const
{
    return static_cast<int>(m_images.size());
}

const QImage* CImageList::Image(int i) const
{
    // Points into the vector, so a later Add may move the images and invalidate it.
    return i >= 0 && i < GetImageCount() ? &m_images[static_cast<std::size_t>(i)] : nullptr;
}
