// The device's culture and what it decides about numbers.
#pragma once

#include <string>

namespace Culture {
// The device's culture as a language tag ("en-US", "de-DE"); on desktop read once from
// LC_ALL, LC_NUMERIC or LANG ("de_DE.UTF-8" -> "de-DE"); "" (invariant) when none is set.
const std::string& Current();
// Overrides the device's culture ("" for the invariant culture).
void SetCurrent(const std::string& tag);
// The decimal separator of `tag`: ',' for the languages that write a decimal comma.
char DecimalSeparator(const std::string& tag);
}  // namespace Culture
