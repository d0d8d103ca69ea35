// The history window's market colours.
#include "dialogs/HistColours.h"

#include "host/KTApp.h"
#include "host/KTSymbolAlertCenterDataItem.h"

#include <cmath>

namespace detail {
namespace {

// The item's marker of a value the record did not carry.
constexpr double kNoValue = -2147483648.0;
// A bid or ask at the market price, and no bid or ask at all.
constexpr double kMarketPrice = 999999999.0;
constexpr double kNoPrice = -999999999.0;

// The value types of the item's doubles that the grid colours (see HistRowTexts::TrigValueText).
enum ValueType : std::int32_t {
    kLastPrice = 1,
    kChange = 2,
    kChangePercent = 3,
    kBid = 6,
    kAsk = 7,
};

bool Known(double value) { return std::isfinite(value) && value != kNoValue; }

PriceMove Compare(double value, double reference)
{
    if (value > reference)
        return PriceMove::Up;
    return value < reference ? PriceMove::Down : PriceMove::Flat;
}

PriceMove PriceAgainstClose(double price, double previousClose)
{
    // The item starts with a previous close of 0 and keeps it when neither the record nor the
    // quote holds one: no traded symbol closes at 0.
    if (!Known(price) || price == kMarketPrice || price == kNoPrice || !Known(previousClose) || previousClose == 0.0)
        return PriceMove::Unknown;
    return Compare(price, previousClose);
}

} // namespace

PriceMove MoveOf(const KTSymbolAlertCenterDataItem& item)
{
    switch (item.m_nValueType) {
    case kLastPrice:
        return PriceAgainstClose(item.m_dLastPrice, item.m_dPrevClose);
    case kBid:
        return PriceAgainstClose(item.m_dBid, item.m_dPrevClose);
    case kAsk:
        return PriceAgainstClose(item.m_dAsk, item.m_dPrevClose);
    case kChange:
        return Known(item.m_dChange) ? Compare(item.m_dChange, 0.0) : PriceMove::Unknown;
    case kChangePercent:
        return Known(item.m_dChangePercent) ? Compare(item.m_dChangePercent, 0.0) : PriceMove::Unknown;
    default:
        return PriceMove::Unknown;
    }
}

std::optional<COLORREF> MoveColour(PriceMove move, bool upGreen)
{
    switch (move) {
    case PriceMove::Up:
        return upGreen ? kMarketGreen : kMarketRed;
    case PriceMove::Down:
        return upGreen ? kMarketRed : kMarketGreen;
    case PriceMove::Flat:
    case PriceMove::Unknown:
        break;
    }
    return std::nullopt;
}

bool UpGreen(IKTApp* app)
{
    if (app == nullptr)
        return false;
    auto* const options = static_cast<IKTAppOptionService*>(app->GetAppService(IKTApp::kOptionService));
    return options != nullptr && options->GetAppOption(kUpGreenOption, 0) != 0;
}

} // namespace detail
