// CXTSortClass: sorts a list's rows by one column's text, each row's texts, item data and states
// moving together.
#pragma once

#include "platform/core/WinTypes.h"

class CListCtrl;

enum XTSortType { xtSortInt = 1, xtSortString = 2, xtSortDateTime = 3, xtSortDecimal = 4 };

class CXTSortClass {
public:
    CXTSortClass(CListCtrl* list, int column);
    CXTSortClass(const CXTSortClass&) = delete;
    CXTSortClass& operator=(const CXTSortClass&) = delete;

    // Stable, so rows of equal keys keep their order in either direction. Strings compare by the
    // bytes of the process code page with ASCII letters folded to one case; integers and decimals
    // by value (a text that is no number as 0); dates as "YYYY-MM-DD hh:mm:ss" texts compare.
    void Sort(BOOL ascending, XTSortType type);

private:
    CListCtrl* m_pList;
    int m_nColumn;
};
