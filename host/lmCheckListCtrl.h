// CLMCheckListCtrl: a report list whose rows carry a check box as their state image (image 1
// unchecked, 2 checked). Clicks and keys never flip a box by themselves: the owner decides.
#pragma once

#include "platform/ui/ImageList.h"
#include "platform/ui/ListCtrl.h"

class CLMCheckListCtrl : public CListCtrl {
public:
    // Makes the two check images and sets them as the list's state images.
    void fnInitImageList();
    // Takes the images away from the list again; call before the window goes.
    void fnTermImageList();
    BOOL fnIsItemChecked(int row) const;
    void fnSetItemCheck(int row, BOOL check);

private:
    CImageList m_imgState;
};
