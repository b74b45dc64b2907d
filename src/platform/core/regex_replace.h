// Regular-expression replacement.
#pragma once

#include <string>

namespace Strings {
// Every match of the ECMAScript regular expression `pattern` in `input` replaced by
// `replacement` ($1... refer to groups). An invalid pattern logs one error line and
// returns `input` unchanged.
std::string RegexReplace(const std::string& input, const std::string& pattern,
                         const std::string& replacement);
}  // namespace Strings
