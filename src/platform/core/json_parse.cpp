// Bounded, exception-free JSON parsing for every document the game reads.
#include "platform/core/detail/json_parse.h"

int JsonParse::Depth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

bool JsonParse::Parse(std::string_view text, nlohmann::json& out, std::string& error,
                      const nlohmann::json::parser_callback_t& callback) {
    // A NUL cannot appear in JSON text; the parser would stop at it and ignore what follows.
    if (auto nul = text.find('\0'); nul != std::string_view::npos) {
        error = "a NUL byte at offset " + std::to_string(nul);
        return false;
    }
    if (Depth(text, kMaxDepth) > kMaxDepth) {
        error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return false;
    }
    try {
        out = nlohmann::json::parse(text.begin(), text.end(), callback);
        return true;
    } catch (const nlohmann::json::exception& e) {
        // "[json.exception.parse_error.101] parse error at line 1, column 5: ..." and
        // "[json.exception.out_of_range.406] number overflow parsing '1e400'"
        std::string what = e.what();
        auto pos = what.find("] ");
        error = pos == std::string::npos ? what : what.substr(pos + 2);
    }
    return false;
}
