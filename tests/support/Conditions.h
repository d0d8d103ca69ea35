// Alert conditions and items built from their stored members, for tests and benchmarks.
#pragma once

#include "alerts/AlertInfo.h"
#include "alerts/AlertItem.h"

#include <cstring>
#include <initializer_list>

namespace testing_support {

// A condition in its default state with the given definition; the texts are stored as given.
// type: 1 between, 2 crosses, 3 greater, 4 less.
inline AlertInfo MakeCondition(int type, int field, int tickID, const char* value1, const char* value2 = "",
                               int check = 1, const char* note = "")
{
    AlertInfo info;
    InitAlertInfo(info);
    info.Type = type;
    info.Field = field;
    info.TickID = tickID;
    std::strncpy(info.Value1, value1, sizeof info.Value1 - 1);
    std::strncpy(info.Value2, value2, sizeof info.Value2 - 1);
    info.Check = check;
    std::strncpy(info.Note, note, sizeof info.Note - 1);
    return info;
}

// The same for an item's list, which takes the record over.
inline AlertInfo* NewCondition(int type, int field, int tickID, const char* value1, const char* value2 = "",
                               int check = 1, const char* note = "")
{
    return new AlertInfo(MakeCondition(type, field, tickID, value1, value2, check, note));
}

// An item of symbolID holding copies of the conditions, for an alert map, which takes it over.
inline CAlertItem* NewItem(const char* symbolID, std::initializer_list<AlertInfo> conditions)
{
    auto* item = new CAlertItem(symbolID);
    for (const AlertInfo& info : conditions)
        item->AddAlertInfo(new AlertInfo(info));
    return item;
}

} // namespace testing_support
