// The bundled spin box: a scaled integer shown as a decimal number in an edit, stepped by its spin
// arrows and the Up and Down keys, and DDX_SpinBox.
#include "host/lmUI.h"

#include "host/bundled/SpinText.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/SpinButton.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

namespace {

// Keeps a spin box's number as the text of its edit: the integer value is that text times ten to
// the number of decimals. FormatScaled and ParseScaled convert between the two, and SetValue,
// GetValue, SetDP and Step all go through them, so no separate value can drift from what is shown.
// Spin arrows and the Up and Down keys end in Step, which alone applies the range. DDX_SpinBox
// moves the value between a dialog's variable and the box.
constexpr int kMaxDecimals = 9;
// Past this a magnitude no longer matters: it is limited to the int range anyway.
constexpr std::int64_t kCeiling = std::int64_t { INT_MAX } + 2;

std::int64_t PowerOfTen(int exponent)
{
    std::int64_t p = 1;
    for (int i = 0; i < exponent; ++i)
        p *= 10;
    return p;
}

std::string FormatScaled(int value, int decimals)
{
    // Widened before negation, because the magnitude of INT_MIN does not fit an int.
    const std::int64_t whole = value;
    const std::int64_t magnitude = whole < 0 ? -whole : whole;
    const std::int64_t unit = PowerOfTen(decimals);
    // The sign is written separately since the quotient can lose it: -5 at two decimals has whole
    // part 0 but must read "-0.05".
    std::string text = (whole < 0 ? "-" : "") + std::to_string(magnitude / unit);
    if (decimals > 0) {
        const std::string fraction = std::to_string(magnitude % unit);
        // Restores the leading zeros that to_string drops: a remainder of 5 at two decimals
        // becomes "05".
        text += '.' + std::string(static_cast<std::size_t>(decimals) - fraction.size(), '0') + fraction;
    }
    return text;
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal number of text × 10^decimals, rounded half away from zero and limited to the int
// range; false for anything but [sign] digits [. digits] with at least one digit.
bool ParseScaled(const std::string& raw, int decimals, int& value)
{
    std::size_t begin = 0;
    std::size_t end = raw.size();
    while (begin < end && IsBlank(raw[begin]))
        ++begin;
    while (end > begin && IsBlank(raw[end - 1]))
        --end;
    const std::string text = raw.substr(begin, end - begin);
    std::size_t i = 0;
    const bool negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    std::int64_t magnitude = 0;
    const auto push = [&magnitude](char digit) {
        // Capping after each digit keeps long input from overflowing 64 bits, and the cap still
        // lies beyond both int limits.
        magnitude = std::min(magnitude * 10 + (digit - '0'), kCeiling);
    };
    // Counts digits on both sides of the point, so ".5" and "5." are accepted while "." and "-"
    // are not.
    int digits = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits)
        push(text[i]);
    int fractionDigits = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
            // Only the first digit past the kept decimals decides the rounding. At two decimals
            // "1.235" gives 123 and then 124, while "1.2349" stays 123.
            if (fractionDigits < decimals)
                push(text[i]);
            else if (fractionDigits == decimals)
                roundUp = text[i] >= '5';
            ++fractionDigits;
        }
    }
    // Any character left over, as in "1,000" or "1.2.3", refuses the whole text, and value keeps
    // what it had.
    if (digits == 0 || i != text.size())
        return false;
    // Supplies the decimals that were not typed: "1.5" at three decimals goes from 15 to 1500.
    for (int d = fractionDigits; d < decimals; ++d)
        magnitude = std::min(magnitude * 10, kCeiling);
    if (roundUp)
        magnitude = std::min(magnitude + 1, kCeiling);
    // The sign is applied after rounding, which is what makes halves move away from zero.
    const std::int64_t signedValue = negative ? -magnitude : magnitude;
    value = static_cast<int>(std::clamp<std::int64_t>(signedValue, INT_MIN, INT_MAX));
    return true;
}

} // namespace

void CLMSpinBox::SetDP(int decimals)
{
    const int next = std::clamp(decimals, 0, kMaxDecimals);
    if (next == m_nDecimals)
        return;
    m_nDecimals = next;
    // The number shown stays; read again at the new scale, it shows with the new decimals.
    CString text;
    GetWindowText(text);
    int value = 0;
    // Fewer decimals round the number for good: "1.25" at one decimal becomes 13 and shows as
    // "1.3". Text that is no number stays as it is.
    if (ParseScaled(text.GetString(), m_nDecimals, value))
        SetValue(value);
}

void CLMSpinBox::SetRange(int min, int max)
{
    // Stored as given, in either order; the text shown is neither checked nor changed.
    m_nMin = min;
    m_nMax = max;
}

void CLMSpinBox::GetRange(int& min, int& max) const
{
    min = m_nMin;
    max = m_nMax;
}

void CLMSpinBox::SetValue(int value)
{
    SetWindowText(FormatScaled(value, m_nDecimals).c_str());
}

BOOL CLMSpinBox::GetValue(int& value) const
{
    CString text;
    GetWindowText(text);
    return ParseScaled(text.GetString(), m_nDecimals, value) ? TRUE : FALSE;
}

void CLMSpinBox::Step(int delta)
{
    int value = 0;
    // Unreadable text steps from 0, so an empty box with range 1 to 10 shows 1 after either arrow.
    if (!GetValue(value))
        value = 0;
    const auto next = static_cast<std::int64_t>(value) + delta;
    // The limits are put in order because clamp needs the lower one first, and the 64-bit sum
    // cannot overflow near the int limits.
    SetValue(static_cast<int>(std::clamp<std::int64_t>(next, std::min(m_nMin, m_nMax), std::max(m_nMin, m_nMax))));
}

LRESULT CLMSpinBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == detail::UDM_STEPBUDDY) {
        Step(static_cast<int>(wParam));
        return TRUE;
    }
    // The keys are consumed here, so the edit does not also move its caret; a disabled box leaves
    // them to CEdit.
    if (message == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && IsWindowEnabled()) {
        Step(wParam == VK_UP ? 1 : -1);
        return 0;
    }
    return CEdit::WindowProc(message, wParam, lParam);
}

void DDX_SpinBox(CDataExchange* dx, int idc, CLMSpinBox& box, int min, int max, int decimals, int& value)
{
    DDX_Control(dx, idc, box);
    if (dx == nullptr || box.m_hWnd == nullptr)
        return;
    if (dx->m_bSaveAndValidate) {
        // Unreadable text leaves value unchanged and does not stop the dialog's exchange.
        box.GetValue(value);
        return;
    }
    // The decimals must be set before the value, since SetValue formats with them.
    box.SetDP(decimals);
    box.SetRange(min, max);
    box.SetValue(value);
}

// Gives code outside the control the same parsing rules, rounding and limits as the box itself.
bool bundled::ParseSpinText(const std::string& text, int decimals, int& value)
{
    return ParseScaled(text, decimals, value);
}
