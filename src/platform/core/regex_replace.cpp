#include "platform/core/regex_replace.h"

#include <regex>
#include <string>

#include "platform/core/log.h"

std::string Strings::RegexReplace(const std::string& input, const std::string& pattern,
                                  const std::string& replacement) {
    try {
        return std::regex_replace(input, std::regex(pattern, std::regex::ECMAScript), replacement);
    } catch (const std::regex_error& e) {
        Log::Error("regular expression \"" + pattern + "\" is invalid: " + e.what());
        return input;
    }
}
