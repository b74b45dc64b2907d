// The shortest decimal text that reads back as the same float or double (0.3, not
// 0.30000001192092896), as std::to_chars(first, last, value) writes it: fixed or scientific,
// whichever is shorter, fixed on a tie.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace ShortestNumber {

// The fewest significant digits printf rounds to that read back exactly, laid out as
// to_chars lays them out: for libraries without a floating-point to_chars.
template <class T>
std::string PrintfText(T v) {
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    constexpr int kMaxDigits = sizeof(T) == 4 ? 9 : 17;
    char buf[64];
    int digits = 1;
    for (; digits < kMaxDigits; ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
        T back = sizeof(T) == 4 ? static_cast<T>(std::strtof(buf, nullptr))
                                : static_cast<T>(std::strtod(buf, nullptr));
        if (back == v) break;
    }
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
    // buf: [-]d[.ddd]e(+|-)XX
    std::string s(buf);
    std::string sign = s[0] == '-' ? "-" : "";
    if (!sign.empty()) s.erase(0, 1);
    size_t e = s.find('e');
    std::string mantissa = s.substr(0, e), digitsText;
    for (char c : mantissa)
        if (c != '.') digitsText += c;
    int exp = std::atoi(s.c_str() + e + 1);
    std::string sci = sign + mantissa + "e" + (exp < 0 ? "-" : "+") +
                      (std::abs(exp) < 10 ? "0" : "") + std::to_string(std::abs(exp));
    std::string fixed;
    int n = static_cast<int>(digitsText.size());
    if (exp < 0) {
        fixed = "0." + std::string(static_cast<size_t>(-exp - 1), '0') + digitsText;
    } else if (exp >= n - 1) {
        fixed = digitsText + std::string(static_cast<size_t>(exp - (n - 1)), '0');
    } else {
        fixed = digitsText.substr(0, static_cast<size_t>(exp) + 1) + "." +
                digitsText.substr(static_cast<size_t>(exp) + 1);
    }
    fixed = sign + fixed;
    return fixed.size() <= sci.size() ? fixed : sci;
}

template <class T>
std::string Text(T v) {
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 140000
    // libc++ before 14 (emscripten 3.1.6's, in the web build) has no floating-point to_chars.
    return PrintfText(v);
#else
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, res.ptr);
#endif
}

}  // namespace ShortestNumber
