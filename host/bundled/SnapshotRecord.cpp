// Reading a snapshot record's fields by their positions, with the reason a record is refused.
#include "host/bundled/SnapshotRecord.h"

#include "host/bundled/Excerpt.h"

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>

namespace bundled {
namespace {

std::string_view WithoutCarriageReturn(std::string_view line)
{
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

bool AllDigits(std::string_view text)
{
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return !text.empty();
}

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;

// Eight bytes of the line from at, the first in the lowest byte.
std::uint64_t Load8(std::string_view line, std::size_t at)
{
    std::uint64_t bytes = 0;
    std::memcpy(&bytes, line.data() + at, sizeof bytes);
    return bytes;
}

// Whether each of eight bytes is an ASCII digit: its high nibble is 3, and adding 6 leaves it so
// (which '0' to '9' do and ':' to '?' do not). Once every high nibble is 3 no addition carries.
bool EightDigits(std::uint64_t bytes)
{
    constexpr std::uint64_t kHigh = 0xF0 * kEveryByte;
    constexpr std::uint64_t kThree = 0x30 * kEveryByte;
    return (bytes & kHigh) == kThree && ((bytes + 0x06 * kEveryByte) & kHigh) == kThree;
}

// The number that eight ASCII digits write: pairs, then fours, then the whole, each step one
// multiplication over all lanes.
std::int32_t EightDigitsValue(std::uint64_t bytes)
{
    bytes -= 0x30 * kEveryByte;
    bytes = bytes * 10 + (bytes >> 8);
    bytes = ((bytes & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32))
             + ((bytes >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32)))
            >> 32;
    return static_cast<std::int32_t>(bytes);
}

// A field of at most eight digits, all of them digits (the file pads numbers with zeros). Fields
// of six or eight digits are read eight bytes at once (a six-digit field with the two bytes before
// it, taken as zeros); a record has every one in its length, and bytes before the prices. The
// field's name is made only for the message, so that a good record builds no text.
template <typename Name>
std::int32_t Digits(std::string_view line, std::size_t at, std::size_t width, const Name& name)
{
    if (width == 8 || (width == 6 && at >= 2)) {
        const std::uint64_t bytes = width == 8 ? Load8(line, at) : (Load8(line, at - 2) & ~0xFFFFULL) | 0x3030ULL;
        if (EightDigits(bytes))
            return EightDigitsValue(bytes);
    }
    const std::string_view text = line.substr(at, width);
    std::int32_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            throw std::invalid_argument(std::string(name()) + " " + QuotedExcerpt(text) + " is not "
                                        + std::to_string(width) + " digits");
        value = value * 10 + (c - '0');
    }
    return value;
}

std::int32_t Digits(std::string_view line, std::size_t at, std::size_t width, const char* what)
{
    return Digits(line, at, width, [what] { return what; });
}

std::string FlagText(char c) { return c >= ' ' && c < 0x7f ? "'" + std::string(1, c) + "'" : "byte " + std::to_string(static_cast<unsigned char>(c)); }

template <typename Flag, std::size_t N>
[[gnu::always_inline]] inline Flag OneOf(char c, const char (&allowed)[N], const char* what, const char* meaning)
{
    if (std::string_view(allowed, N - 1).find(c) == std::string_view::npos)
        throw std::invalid_argument(std::string(what) + " " + FlagText(c) + " is not " + meaning);
    return static_cast<Flag>(c);
}

SnapshotLimit LimitFlag(char c, const char* what) { return OneOf<SnapshotLimit>(c, " RF", what, "blank, R or F"); }

bool IsCalendarDate(std::int32_t date)
{
    const int year = date / 10000;
    const int month = date / 100 % 100;
    const int day = date % 100;
    if (year < 1 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

// One side of the book; side is "bid" or "ask".
SnapshotSide ReadSide(std::string_view line, std::size_t levelsAt, std::size_t limitAt, std::size_t firstAt, const char* side)
{
    const std::string_view name(side);
    SnapshotSide result;
    result.shown = Digits(line, levelsAt, 1, [name] { return std::string(name) + " levels shown"; });
    if (result.shown > static_cast<std::int32_t>(SnapshotLayout::kLevels))
        throw std::invalid_argument(std::string(name) + " levels shown " + std::to_string(result.shown) + " is more than five");
    if (const char flag = line[limitAt]; flag != kLimitNone)
        result.limit = LimitFlag(flag, (std::string(name) + " limit flag").c_str());
    for (std::size_t i = 0; i < SnapshotLayout::kLevels; ++i) {
        const std::size_t at = firstAt + i * SnapshotLayout::kLevelWidth;
        const auto level = [name, i](const char* part) {
            return std::string(name) + " " + std::to_string(i + 1) + " " + part;
        };
        result.levels[i].price = Digits(line, at, SnapshotLayout::kPriceWidth, [&] { return level("price"); });
        result.levels[i].volume = Digits(line, at + SnapshotLayout::kPriceWidth, SnapshotLayout::kVolumeWidth,
                                         [&] { return level("volume"); });
    }
    return result;
}

std::string_view Trimmed(std::string_view text)
{
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    return text;
}

} // namespace

const SnapshotLayout* SnapshotLayoutOf(std::string_view line)
{
    const std::size_t length = WithoutCarriageReturn(line).size();
    if (length == kSnapshotLayout.Length())
        return &kSnapshotLayout;
    if (length == kEarlySnapshotLayout.Length())
        return &kEarlySnapshotLayout;
    return nullptr;
}

bool LooksLikeSnapshotRecord(std::string_view line)
{
    const SnapshotLayout* const layout = SnapshotLayoutOf(line);
    return layout != nullptr && AllDigits(line.substr(SnapshotLayout::kTime, layout->timeDigits))
           && AllDigits(line.substr(layout->Date(), SnapshotLayout::kDateWidth));
}

SnapshotRecord ReadSnapshotRecord(std::string_view line)
{
    line = WithoutCarriageReturn(line);
    const SnapshotLayout* const layout = SnapshotLayoutOf(line);
    if (layout == nullptr)
        throw std::invalid_argument("a record of " + std::to_string(line.size()) + " bytes; snapshot records have "
                                    + std::to_string(kSnapshotLayout.Length()) + " (" + std::to_string(kEarlySnapshotLayout.Length())
                                    + " before 2020-03-01)");
    SnapshotRecord record;
    const std::string_view code = line.substr(SnapshotLayout::kCode, SnapshotLayout::kCodeWidth);
    record.code = Trimmed(code);
    if (record.code.empty())
        throw std::invalid_argument("the securities code is blank");
    for (const char c : record.code)
        if (c <= ' ' || c >= 0x7f)
            throw std::invalid_argument("securities code " + QuotedExcerpt(code) + " is not printable text");

    const std::string_view time = line.substr(SnapshotLayout::kTime, layout->timeDigits);
    if (!AllDigits(time))
        throw std::invalid_argument("display time " + QuotedExcerpt(time) + " is not " + std::to_string(layout->timeDigits) + " digits");
    record.time = Digits(line, SnapshotLayout::kTime, 6, "display time");
    record.fraction = Digits(line, SnapshotLayout::kTime + 6, layout->timeDigits - 6, "display time");
    if (record.time / 10000 >= 24 || record.time / 100 % 100 >= 60 || record.time % 100 >= 60)
        throw std::invalid_argument("display time " + QuotedExcerpt(time) + " is no clock time HHMMSS");

    record.remark = OneOf<SnapshotRemark>(line[layout->Remark()], " TS", "remark", "blank, T or S");
    record.trend = OneOf<SnapshotTrend>(line[layout->Trend()], " RFC", "trend flag", "blank, R, F or C");
    record.match = OneOf<SnapshotMatch>(line[layout->Match()], " YS", "match flag", "blank, Y or S");
    record.tradeLimit = LimitFlag(line[layout->TradeLimit()], "trade limit flag");
    record.tradePrice = Digits(line, layout->TradePrice(), SnapshotLayout::kPriceWidth, "trade price");
    record.volume = Digits(line, layout->Volume(), SnapshotLayout::kVolumeWidth, "accumulated volume");
    record.bids = ReadSide(line, layout->BidLevels(), layout->BidLimit(), layout->Bids(), "bid");
    record.asks = ReadSide(line, layout->AskLevels(), layout->AskLimit(), layout->Asks(), "ask");

    const std::string_view date = line.substr(layout->Date(), SnapshotLayout::kDateWidth);
    record.date = Digits(line, layout->Date(), SnapshotLayout::kDateWidth, "display date");
    if (!IsCalendarDate(record.date))
        throw std::invalid_argument("display date " + QuotedExcerpt(date) + " is no calendar date YYYYMMDD");
    record.staff = line.substr(layout->Staff(), SnapshotLayout::kStaffWidth);
    return record;
}

} // namespace bundled
