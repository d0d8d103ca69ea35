// The market-data proxy's calls: alert-record callbacks, symbol handles with tick subscriptions,
// and the short symbol information record.
#pragma once

#include "records/AlertData.h"

// Called once per alert record, on the proxy's delivery thread; the record is valid during the
// call only.
using HVAlertEventProc = void (*)(AlertDataNotify::AlertData*);

// A symbol in use, from HVGetSymbol until HVReleaseSymbol.
struct HVSymbol;
using HVSymbolHandle = HVSymbol*;

// A callback is registered at most once: the alert callback already fans each record out to every
// manager, so a second registration would evaluate every record twice. Adding a registered callback
// again is accepted and changes nothing; one removal ends the registration. 0 for a null callback.
int HVAddAlertEvent(HVAlertEventProc proc);
// When this returns, the callback runs no more, except for a delivery on the calling thread that
// called it (a callback may remove itself). 0 when the callback was not registered.
int HVRemoveAlertEvent(HVAlertEventProc proc);

// Null for a symbol the directory lacks; every handle is given back with HVReleaseSymbol.
HVSymbolHandle HVGetSymbol(const char* symbolID);
// Counts one more (one fewer) subscription of a tick kind (1, 5 and 8 are the ones the alert
// library uses) in a delivery mode (1 once, 2 continuous). 0 for a null handle, a kind below 1, an
// unknown mode, or a removal of a subscription that does not exist.
int HVSymbolAddTick(HVSymbolHandle handle, int kind, int mode);
int HVSymbolRemoveTick(HVSymbolHandle handle, int kind, int mode);
// 0 for a null handle or one not in use.
int HVReleaseSymbol(HVSymbolHandle handle);

// Fills a 94-byte symbol information record (the layout of SymbolInfo: exchange code at 0, symbol
// ID at 2, display name in the process code page at 42); non-zero for a known symbol. The buffer is
// left as it was for an unknown one.
int HVGetSymbolInfo(const char* symbolID, void* buffer);
