// The number formats the game writes.
#pragma once

#include <cstdint>
#include <string>

namespace Format {
// `value` written with at least `digits` digits, zero-padded after the sign: the custom
// formats "00", "000" and "0000" (ZeroPadded(7, 3) is "007", ZeroPadded(1000, 3) "1000",
// ZeroPadded(-5, 3) "-005").
std::string ZeroPadded(int64_t value, int digits);
// The general format of a 32-bit float: at most 7 significant digits, no trailing zeros,
// scientific notation ("1E-05", "1.5E+10") only for very small or large magnitudes; the
// current culture's decimal separator ("1.4" in "en-US", "1,4" in "de-DE"). NaN and
// infinities read "NaN", "Infinity", "-Infinity".
std::string General(float value);
}  // namespace Format
