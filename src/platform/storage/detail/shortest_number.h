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

// "[-]d[.ddd]e(+|-)X": the same number of digits, one unit more in the last one.
inline std::string NextUp(const std::string& sci) {
    std::string s = sci;
    size_t e = s.find('e');
    int i = static_cast<int>(e) - 1;
    for (; i >= 0; --i) {
        if (s[i] == '.') continue;
        if (s[i] == '-') break;
        if (s[i] != '9') {
            ++s[i];
            return s;
        }
        s[i] = '0';
    }
    // 9.99e5 -> 1.00e6: one digit more in front, one less behind, the exponent one up.
    size_t lead = s[0] == '-' ? 1 : 0;
    int exp = std::atoi(s.c_str() + e + 1) + 1;
    std::string mantissa = s.substr(lead, e - lead);
    mantissa[0] = '1';
    std::string out = s.substr(0, lead) + mantissa + "e" + (exp < 0 ? "-" : "+") +
                      (std::abs(exp) < 10 ? "0" : "") + std::to_string(std::abs(exp));
    return out;
}

template <class T>
T ReadBack(const std::string& text) {
    if constexpr (sizeof(T) == 4)
        return std::strtof(text.c_str(), nullptr);
    else
        return std::strtod(text.c_str(), nullptr);
}

// The fewest significant digits that read back exactly, laid out as to_chars lays them out:
// for libraries without a floating-point to_chars. Of the texts of that many digits, the
// nearest to the value: printf's rounding, or, just above a power of two, where the values
// below lie closer together than those above, the next one up.
template <class T>
std::string PrintfText(T v) {
    if (v == 0) return std::signbit(v) ? "-0" : "0";
    constexpr int kMaxDigits = sizeof(T) == 4 ? 9 : 17;
    char buf[64];
    std::string found;
    for (int digits = 1; digits <= kMaxDigits && found.empty(); ++digits) {
        std::snprintf(buf, sizeof buf, "%.*e", digits - 1, static_cast<double>(v));
        if (ReadBack<T>(buf) == v) {
            found = buf;
        } else if (std::string up = NextUp(buf); ReadBack<T>(up) == v) {
            found = up;
        }
    }
    std::snprintf(buf, sizeof buf, "%s", found.c_str());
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
        // A whole number in fixed form is written with all its digits, as printf's %f does.
        std::snprintf(buf, sizeof buf, "%.0f", std::fabs(static_cast<double>(v)));
        fixed = buf;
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
