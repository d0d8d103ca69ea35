// CBitmap and CImageList: a bitmap loaded from the module's resources, and a list of equal-sized
// images cut from bitmaps, with a mask colour turned transparent.
#pragma once

#include "platform/core/Object.h"
#include "platform/ui/Gdi.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <vector>

class QImage;

// Image-list creation flags.
inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR24 = 0x0018;

class CBitmap : public CObject {
public:
    CBitmap();
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Bitmap resource id (FindBitmapResource); FALSE when none has it, it does not decode, or
    // this bitmap is already loaded.
    BOOL LoadBitmap(UINT id);
    // The size in pixels; zero when nothing is loaded.
    CSize GetSize() const;

    // The pixels; null when nothing is loaded.
    const QImage* Image() const { return m_image.get(); }

private:
    std::unique_ptr<QImage> m_image;
};

class CImageList : public CObject {
public:
    CImageList();
    ~CImageList() override;
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    // Images of cx by cy pixels. initial and grow size the storage only. FALSE when created
    // already or a size is not positive.
    BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
    // Cuts the bitmap into images from left to right (a partial image at the right end is
    // dropped); with ILC_MASK the mask colour's pixels become transparent. The index of the first
    // image added; -1 when the list is not created or the bitmap holds no whole image.
    int Add(CBitmap* bitmap, COLORREF mask);
    int GetImageCount() const;
    CSize GetImageSize() const { return m_size; }

    // Image i; null when there is none.
    const QImage* Image(int i) const;

private:
    CSize m_size;
    UINT m_flags {};
    bool m_created {};
    std::vector<QImage> m_images;
};
