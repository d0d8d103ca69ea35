// The host's common user-interface library: the language the host runs in.
#pragma once

#include "platform/core/WinTypes.h"

// Non-zero when the host runs in Traditional Chinese (code page 950), zero for Simplified (936).
BOOL IsTraditionChinese();
