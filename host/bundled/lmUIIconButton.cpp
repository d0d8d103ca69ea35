// The bundled icon button: one image of a bitmap strip shown on the button's Qt push button.
#include "host/lmUI.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/WidgetBridge.h"

#include <QAbstractButton>
#include <QIcon>
#include <QImage>
#include <QPixmap>

BOOL CLMIconButton::SetBitmap(UINT bitmapId, int cx, int cy, int index, COLORREF transparent)
{
    auto* button = qobject_cast<QAbstractButton*>(detail::WidgetOf(m_hWnd));
    if (button == nullptr)
        return FALSE;
    CBitmap bitmap;
    CImageList images;
    if (!bitmap.LoadBitmap(bitmapId) || !images.Create(cx, cy, ILC_COLOR24 | ILC_MASK, 0, 0) ||
        images.Add(&bitmap, transparent) < 0)
        return FALSE;
    const QImage* image = images.Image(index);
    if (image == nullptr)
        return FALSE;
    button->setIcon(QIcon(QPixmap::fromImage(*image)));
    button->setIconSize(QSize(cx, cy));
    return TRUE;
}
