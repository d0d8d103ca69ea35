// The market's colours in the history window: how a fired value stands against the symbol's
// previous close, and the colour that shows it under either convention.
#pragma once

#include "platform/ui/Gdi.h"

#include <cstdint>
#include <optional>

class IKTApp;
struct KTSymbolAlertCenterDataItem;

namespace detail {

// The host option (service 20) of the colour convention: 0 or never stored, red for a rise and
// green for a fall, as Taiwanese and Chinese markets show them; 1, green for a rise and red for a
// fall. The host's own quote windows read the same option.
inline constexpr char kUpGreenOption[] = "m_bUpGreen";

inline constexpr COLORREF kMarketRed = RGB(0xE0, 0x00, 0x00);
inline constexpr COLORREF kMarketGreen = RGB(0x00, 0x99, 0x00);

// Where a fired value stands: above, below or at the previous close, or Unknown where no such
// comparison is shown (no previous close, a market-price or missing quote, a value that is no
// price such as a volume).
enum class PriceMove : std::uint8_t { Unknown, Up, Down, Flat };

// A price (last, bid, ask) against the item's previous close; a change or change percentage by
// its sign, which is the same comparison made by the exchange.
PriceMove MoveOf(const KTSymbolAlertCenterDataItem& item);

// The colour of a move, none for the default colour (a flat or unknown move).
std::optional<COLORREF> MoveColour(PriceMove move, bool upGreen);

// Whether the host's option store asks for green rises; false without the host or the store.
bool UpGreen(IKTApp* app);

} // namespace detail
