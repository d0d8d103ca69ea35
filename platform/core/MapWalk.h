// Walking the entries of a CMapStringToOb (the alert and history maps among them) with a function,
// in place of the POSITION loop written out at each walk.
#pragma once

#include "platform/core/CString.h"
#include "platform/core/MapStringToOb.h"

#include <type_traits>
#include <utility>

namespace detail {

// Calls fn(key, item) for every entry of map in its enumeration order, item being the entry's value
// as an Item* (null where the map holds null). A fn that returns bool ends the walk by returning
// false. The map may not gain or lose keys during the walk; its values may change.
template <class Item = CObject, class Fn>
void ForEachItem(const CMapStringToOb& map, Fn&& fn)
{
    CString key;
    CObject* value = nullptr;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        map.GetNextAssoc(pos, key, value);
        Item* const item = static_cast<Item*>(value);
        if constexpr (std::is_same_v<std::invoke_result_t<Fn&, const CString&, Item*>, bool>) {
            if (!fn(std::as_const(key), item))
                return;
        } else {
            fn(std::as_const(key), item);
        }
    }
}

} // namespace detail
