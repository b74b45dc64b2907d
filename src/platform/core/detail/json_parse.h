// Engine-private: every JSON document the game reads is parsed here, so a file of any shape
// gives one error message instead of an exception, a deep recursion or an out-of-range number.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace JsonParse {
// Arrays and objects nested deeper than this are refused before parsing: our readers walk
// documents recursively, and the deepest asset needs well under a fifth of it.
constexpr int kMaxDepth = 100;

// Parses `text` as one JSON document; nothing but whitespace may follow it. On failure
// returns false and sets `error` to one line (without the file name).
// `callback`, when given, sees the document as it is parsed (nlohmann's parser callback).
bool Parse(std::string_view text, nlohmann::json& out, std::string& error,
           const nlohmann::json::parser_callback_t& callback = nullptr);

// The nesting depth of `text` (strings skipped), stopping early once it passes `limit`.
int Depth(std::string_view text, int limit);
}  // namespace JsonParse
