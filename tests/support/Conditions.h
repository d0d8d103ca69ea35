// Alert conditions built from their stored members, for tests.
#pragma once

#include "alerts/AlertInfo.h"

#include <cstring>

namespace testing_support {

// A condition in its default state with the given definition; the texts are stored as given.
inline AlertInfo MakeCondition(int type, int field, int tickID, const char* value1, const char* value2, int check,
                               const char* note)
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

} // namespace testing_support
