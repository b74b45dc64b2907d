#include "platform/core/culture.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace {
struct CultureState {
    bool read = false;
    std::string tag;
};
CultureState& CultureS() {
    static CultureState s;
    return s;
}

// "de_DE.UTF-8@euro" -> "de-DE"; "C" and "POSIX" are the invariant culture.
std::string TagFromLocaleName(std::string name) {
    if (auto cut = name.find_first_of(".@"); cut != std::string::npos) name.resize(cut);
    if (name.empty() || name == "C" || name == "POSIX") return "";
    for (char& c : name)
        if (c == '_') c = '-';
    return name;
}
}  // namespace

const std::string& Culture::Current() {
    auto& s = CultureS();
    if (!s.read) {
        s.read = true;
        for (const char* var : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
            const char* v = std::getenv(var);
            if (v && *v) {
                s.tag = TagFromLocaleName(v);
                break;
            }
        }
    }
    return s.tag;
}

void Culture::SetCurrent(const std::string& tag) {
    CultureS().read = true;
    CultureS().tag = tag;
}

char Culture::DecimalSeparator(const std::string& tag) {
    std::string lang = tag.substr(0, tag.find('-'));
    for (char& c : lang) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Languages whose usual number format writes a decimal comma.
    static const char* const kComma[] = {"af", "az", "be", "bg", "bs", "ca", "cs", "da", "de", "el",
                                         "es", "et", "eu", "fi", "fo", "fr", "gl", "hr", "hu", "hy",
                                         "id", "is", "it", "ka", "kk", "ky", "lt", "lv", "mk", "mn",
                                         "nb", "nl", "nn", "no", "pl", "pt", "ro", "ru", "sk", "sl",
                                         "sq", "sr", "sv", "tr", "uk", "uz", "vi"};
    for (const char* l : kComma)
        if (lang == l) return ',';
    return '.';
}
