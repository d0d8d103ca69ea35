// How the bundled spin box reads a number typed into it, for the host application's checks of
// values that never pass through a box (an imported alert list).
#pragma once

#include <string>

namespace bundled {

// The decimal number of text × 10^decimals, rounded half away from zero and limited to the int
// range, as CLMSpinBox::GetValue reads its edit; false for anything but [sign] digits [. digits]
// with at least one digit (blanks around it allowed).
bool ParseSpinText(const std::string& text, int decimals, int& value);

} // namespace bundled
