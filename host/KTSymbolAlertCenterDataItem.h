// The host alert center's data item for one fired alert: 424 bytes, laid out as the host's
// alert-center library lays it out, filled partly by the alert manager and read by the history window.
#pragma once

#include "host/HostString.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

// Texts are in the user interface's code page. Doubles use -2147483648.0 for no value; in the bid
// and ask members 999999999.0 means the market price and -999999999.0 no price. The members named
// m_*Reserved* belong to the host and are kept for the layout. A copy copies the texts.
struct KTSymbolAlertCenterDataItem {
    std::int32_t m_nDate {};        // YYYYMMDD
    std::int32_t m_nTriggerTime {}; // HHMMSS
    detail::HostString m_sSymbolID;
    detail::HostString m_sNote;
    std::int32_t m_nReserved56 {};
    std::int32_t m_nReserved60 {};
    std::int32_t m_nReserved64 {};
    detail::HostString m_sCondition; // the alert's name
    detail::HostString m_sReserved92;
    double m_dLastPrice {};     // Field 48
    double m_dTickVolume {};    // Field 51, in units
    double m_dChange {};        // Field 78
    double m_dChangePercent {}; // Field 79
    double m_dPrevClose {};     // Field 6
    double m_dBid {};           // Field 49
    double m_dAsk {};           // Field 50
    double m_dTotalVolume {};   // Field 52, in units
    double m_dReserved184 {};
    double m_dField10 {};
    double m_dField11 {};
    detail::HostString m_sTriggerField; // the watched field's display name
    std::int32_t m_nValueType {};       // 1 to 13: which double holds the value that fired
    detail::HostString m_sDirection;    // a decimal number; "2" makes an order a sell
    std::int32_t m_nReserved260 {};
    std::int32_t m_nTradeUnit { 1 };
    detail::HostString m_sDetail;
    detail::HostString m_sSource;
    std::int32_t m_nReserved316 {};
    double m_dTotalBidQty {};      // Field 72
    double m_dTotalAskQty {};      // Field 74
    double m_dInnerVolume {};      // Field 14
    double m_dOuterVolume {};      // Field 15
    double m_dInnerOuterRatio {};  // Field 80
    double m_dBasis {};            // Field 66
    std::int32_t m_nReserved368[4] {};
    detail::HostString m_sReserved384;
    std::int32_t m_nReserved408 {};
    std::int32_t m_nReserved412 { -1 };
    std::int32_t m_nReserved416 { -1 };
};

static_assert(std::is_standard_layout_v<KTSymbolAlertCenterDataItem>);
static_assert(sizeof(KTSymbolAlertCenterDataItem) == 424 && alignof(KTSymbolAlertCenterDataItem) == 8);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_nDate) == 0);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_nTriggerTime) == 4);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_sSymbolID) == 8);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_sNote) == 32);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_nReserved56) == 56);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_nReserved60) == 60);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_nReserved64) == 64);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_sCondition) == 68);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_sReserved92) == 92);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_dLastPrice) == 120);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_dTickVolume) == 128);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_dChange) == 136);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_dChangePercent) == 144);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_dPrevClose) == 152);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_dBid) == 160);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_dAsk) == 168);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_dTotalVolume) == 176);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_dReserved184) == 184);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_dField10) == 192);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_dField11) == 200);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_sTriggerField) == 208);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_nValueType) == 232);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_sDirection) == 236);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_nReserved260) == 260);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_nTradeUnit) == 264);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_sDetail) == 268);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_sSource) == 292);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_nReserved316) == 316);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_dTotalBidQty) == 320);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_dTotalAskQty) == 328);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_dInnerVolume) == 336);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_dOuterVolume) == 344);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_dInnerOuterRatio) == 352);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_dBasis) == 360);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_nReserved368) == 368);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_sReserved384) == 384);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_nReserved408) == 408);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_nReserved412) == 412);
static_assert(offsetof(KTSymbolAlertCenterDataItem, m_nReserved416) == 416);
