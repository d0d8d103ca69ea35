// The check list: its two state images (an empty box and a ticked one, drawn here and kept as a
// bitmap of the process's own resources) and the check state of each row.
#include "host/lmCheckListCtrl.h"

#include "platform/ui/BitmapResource.h"

namespace {

// An ID that the library's own bitmaps leave free; looked up after the current module's.
constexpr UINT kCheckImagesId = 0x7F31;
constexpr int kImageSize = 16;
// ' ' is the transparent colour.
constexpr COLORREF kMask = RGB(255, 0, 255);

const char* const kCheckImages[] = {
    "32 16 4 1",
    "  c #FF00FF",
    "# c #404040",
    ". c #FFFFFF",
    "X c #000000",
    "                                ",
    "                                ",
    "  ############    ############  ",
    "  #..........#    #..........#  ",
    "  #..........#    #........X.#  ",
    "  #..........#    #.......XX.#  ",
    "  #..........#    #......XX..#  ",
    "  #..........#    #.X...XX...#  ",
    "  #..........#    #.XX.XX....#  ",
    "  #..........#    #..XXX.....#  ",
    "  #..........#    #...X......#  ",
    "  #..........#    #..........#  ",
    "  #..........#    #..........#  ",
    "  ############    ############  ",
    "                                ",
    "                                ",
};

const BitmapResource kBitmaps[] = { { kCheckImagesId, kCheckImages } };

const BitmapResourceRegistration g_registration { AfxGetAppModuleState(), kBitmaps };

constexpr UINT kUnchecked = INDEXTOSTATEIMAGEMASK(1);
constexpr UINT kChecked = INDEXTOSTATEIMAGEMASK(2);

} // namespace

void CLMCheckListCtrl::fnInitImageList()
{
    if (m_imgState.GetImageCount() == 0) {
        CBitmap strip;
        if (!strip.LoadBitmap(kCheckImagesId))
            return;
        m_imgState.Create(kImageSize, kImageSize, ILC_COLOR24 | ILC_MASK, 2, 0);
        m_imgState.Add(&strip, kMask);
    }
    SetImageList(&m_imgState, LVSIL_STATE);
}

void CLMCheckListCtrl::fnTermImageList()
{
    if (GetImageList(LVSIL_STATE) == &m_imgState)
        SetImageList(nullptr, LVSIL_STATE);
}

BOOL CLMCheckListCtrl::fnIsItemChecked(int row) const
{
    return GetItemState(row, LVIS_STATEIMAGEMASK) == kChecked ? TRUE : FALSE;
}

void CLMCheckListCtrl::fnSetItemCheck(int row, BOOL check)
{
    SetItemState(row, check ? kChecked : kUnchecked, LVIS_STATEIMAGEMASK);
}
