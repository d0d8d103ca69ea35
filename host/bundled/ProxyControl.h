// The bundled proxy's side that the alert library never sees: delivering records to the
// registered callbacks, and the subscription counts the host application and tests read.
#pragma once

#include "platform/ui/WinMessages.h"
#include "records/AlertData.h"

#include <cstddef>
#include <string_view>

namespace bundled {

// Keeps the record in the quote store and hands a private copy of it to every registered callback,
// in order of registration. False, and nothing delivered, for a record shorter than its header or
// than the quote and tick lengths it declares.
bool DeliverRecord(const AlertDataNotify::AlertData* record, std::size_t size);

// Current subscriptions of a symbol's tick kind, over both delivery modes.
int SubscriptionCount(std::string_view symbolId, int kind);
// Handles of a symbol given out by HVGetSymbol and not yet released.
int SymbolUseCount(std::string_view symbolId);

// The quote library's notification to the windows that asked for it, as the alert manager's window
// does: the message WM_USER + 100, wParam the kind, lParam its argument.
inline constexpr UINT kQuoteNotifyMessage = WM_USER + 100;
void AddQuoteNotifyWindow(HWND window);
void RemoveQuoteNotifyWindow(HWND window);
// Posts kind 1 (every symbol was reset, as at the start of a session) to every window added; the
// windows' threads handle it in their event loops. The number of windows it was posted to.
int NotifyAllReset();

} // namespace bundled
