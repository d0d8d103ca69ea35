// The settings list's sortable header: CXTHeaderCtrl remembers the sorted column and direction
// and shows the arrow on it; CXTFlatHeaderCtrl draws the header flat.
#pragma once

#include "platform/ui/HeaderCtrl.h"

class CXTHeaderCtrl : public CHeaderCtrl {
public:
    // The direction of the last SetSortImage; TRUE before any.
    BOOL GetAscending() const { return m_bAscending; }
    // The column sorted by; -1 when none.
    int GetSortedCol() const { return m_nSortedCol; }
    // Shows the arrow of the direction on column and clears it from the others; column -1 clears
    // every arrow. Returns the column sorted by before.
    int SetSortImage(int column, BOOL ascending);
    // The header's font, bold or not, and its look; call once its window is taken over.
    virtual void InitializeHeader(BOOL boldFont);

protected:
    int m_nSortedCol { -1 };
    BOOL m_bAscending { TRUE };
};

class CXTFlatHeaderCtrl : public CXTHeaderCtrl {
public:
    void InitializeHeader(BOOL boldFont) override;
};
