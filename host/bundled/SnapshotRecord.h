// One record of the Taiwan Stock Exchange's five-level snapshot files (named dspYYYYMMDD): the
// fixed-width layout and the reading of a record into its fields, apart from what they become.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace bundled {

// Where each field starts (0-based) in a record whose display time has timeDigits digits: 12
// (HHMMSS and microseconds) from 2020-03-01 on, 8 (HHMMSS and hundredths) before. Every field
// after the time moves with it.
struct SnapshotLayout {
    std::size_t timeDigits;

    static constexpr std::size_t kCode = 0;
    static constexpr std::size_t kCodeWidth = 6;
    static constexpr std::size_t kTime = 6;
    static constexpr std::size_t kPriceWidth = 6;
    static constexpr std::size_t kVolumeWidth = 8;
    static constexpr std::size_t kLevelWidth = kPriceWidth + kVolumeWidth;
    static constexpr std::size_t kLevels = 5;
    static constexpr std::size_t kDateWidth = 8;
    static constexpr std::size_t kStaffWidth = 2;

    constexpr std::size_t Remark() const { return kTime + timeDigits; }
    constexpr std::size_t Trend() const { return Remark() + 1; }
    constexpr std::size_t Match() const { return Remark() + 2; }
    constexpr std::size_t TradeLimit() const { return Remark() + 3; }
    constexpr std::size_t TradePrice() const { return Remark() + 4; }
    constexpr std::size_t Volume() const { return TradePrice() + kPriceWidth; }
    constexpr std::size_t BidLevels() const { return Volume() + kVolumeWidth; }
    constexpr std::size_t BidLimit() const { return BidLevels() + 1; }
    constexpr std::size_t Bids() const { return BidLimit() + 1; }
    constexpr std::size_t AskLevels() const { return Bids() + kLevels * kLevelWidth; }
    constexpr std::size_t AskLimit() const { return AskLevels() + 1; }
    constexpr std::size_t Asks() const { return AskLimit() + 1; }
    constexpr std::size_t Date() const { return Asks() + kLevels * kLevelWidth; }
    constexpr std::size_t Staff() const { return Date() + kDateWidth; }
    constexpr std::size_t Length() const { return Staff() + kStaffWidth; }
};

inline constexpr SnapshotLayout kSnapshotLayout { 12 };
inline constexpr SnapshotLayout kEarlySnapshotLayout { 8 };

// The exchange's table gives 1-based positions: code 1-6, time 7-18, remark 19, trend 20, match
// 21, trade limit 22, price 23-28, volume 29-36, bid levels 37, bid limit 38, bids 39-108, ask
// levels 109, ask limit 110, asks 111-180, date 181-188, staff 189-190.
static_assert(kSnapshotLayout.Remark() == 19 - 1 && kSnapshotLayout.Trend() == 20 - 1);
static_assert(kSnapshotLayout.Match() == 21 - 1 && kSnapshotLayout.TradeLimit() == 22 - 1);
static_assert(kSnapshotLayout.TradePrice() == 23 - 1 && kSnapshotLayout.Volume() == 29 - 1);
static_assert(kSnapshotLayout.BidLevels() == 37 - 1 && kSnapshotLayout.BidLimit() == 38 - 1);
static_assert(kSnapshotLayout.Bids() == 39 - 1 && kSnapshotLayout.AskLevels() == 109 - 1);
static_assert(kSnapshotLayout.AskLimit() == 110 - 1 && kSnapshotLayout.Asks() == 111 - 1);
static_assert(kSnapshotLayout.Date() == 181 - 1 && kSnapshotLayout.Staff() == 189 - 1);
static_assert(kSnapshotLayout.Length() == 190 && kEarlySnapshotLayout.Length() == 186);
static_assert(kEarlySnapshotLayout.Remark() == 15 - 1 && kEarlySnapshotLayout.Date() == 177 - 1);

// The flags as the file writes them; a blank is the ordinary case of each.
enum SnapshotRemark : char { kRemarkNormal = ' ', kRemarkTrial = 'T', kRemarkStabilising = 'S' };
enum SnapshotTrend : char { kTrendNone = ' ', kTrendRising = 'R', kTrendFalling = 'F', kTrendIntermediate = 'C' };
enum SnapshotMatch : char { kMatchNone = ' ', kMatchTrade = 'Y', kMatchStabilising = 'S' };
enum SnapshotLimit : char { kLimitNone = ' ', kLimitUp = 'R', kLimitDown = 'F' };

struct SnapshotLevel {
    std::int32_t price {};  // hundredths
    std::int32_t volume {}; // lots
};

struct SnapshotSide {
    std::int32_t shown {}; // levels shown, 0 to 5
    SnapshotLimit limit { kLimitNone };
    std::array<SnapshotLevel, SnapshotLayout::kLevels> levels {};
};

struct SnapshotRecord {
    std::string_view code;  // without its padding
    std::int32_t time {};   // HHMMSS
    std::int32_t fraction {}; // the digits after the seconds: microseconds, or hundredths before 2020-03-01
    SnapshotRemark remark { kRemarkNormal };
    SnapshotTrend trend { kTrendNone };
    SnapshotMatch match { kMatchNone };
    SnapshotLimit tradeLimit { kLimitNone };
    std::int32_t tradePrice {}; // hundredths
    std::int32_t volume {};     // accumulated lots
    SnapshotSide bids;
    SnapshotSide asks;
    std::int32_t date {}; // YYYYMMDD
    std::string_view staff;
};

// The layout a record of this length has (a '\r' of a Windows line end not counted), or null.
const SnapshotLayout* SnapshotLayoutOf(std::string_view line);

// Whether a line is shaped as a snapshot record: one of the two lengths, with digits where the
// time and the date stand. A feed line never is (it has a blank where the time's ninth digit
// would be).
bool LooksLikeSnapshotRecord(std::string_view line);

// Reads a record (without its '\n'; a '\r' at its end is dropped). Throws std::invalid_argument
// with the reason, naming the field.
SnapshotRecord ReadSnapshotRecord(std::string_view line);

} // namespace bundled
