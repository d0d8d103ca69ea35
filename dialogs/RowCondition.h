// Which alert-list condition fired a history row: the row keeps no link to it, only its texts.
#pragma once

#include "dialogs/CVirtualListData.h"

struct AlertInfo;

namespace detail {

// True when condition, one of the row's symbol's, reads as the row does: the condition text the
// grid shows and the note. Conditions of one symbol differ in their text or note.
bool IsRowCondition(const CVirtualListData& row, const AlertInfo& condition);

} // namespace detail
