// Base64 (RFC 4648, with padding) for binary pieces inside a shared stage's JSON text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Base64 {
std::string Encode(std::string_view bytes);
// Nothing when `text` has a character outside the alphabet, a length that is not a
// multiple of four, or padding anywhere but at the end.
std::optional<std::string> Decode(std::string_view text);
}  // namespace Base64
