// Debug log: stdout, a file, or nowhere; recent lines are kept for tests and tools.
#include "platform/log.h"

#include <cstdio>
#include <deque>

namespace {
struct LogState {
    FILE* out = stdout;
    bool ownsFile = false;
    std::vector<std::string> recent;
};
LogState& State() {
    static LogState s;
    return s;
}
// One message is one line whatever it quotes (a name from a file, say): line breaks and
// other control characters are written as escapes.
std::string OneLine(std::string_view message) {
    std::string line;
    line.reserve(message.size());
    for (char c : message) {
        auto u = static_cast<unsigned char>(c);
        if (c == '\n') {
            line += "\\n";
        } else if (c == '\r') {
            line += "\\r";
        } else if ((u < 0x20 && c != '\t') || u == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", u);
            line += buf;
        } else {
            line += c;
        }
    }
    return line;
}

void Write(const char* prefix, std::string_view message) {
    auto& s = State();
    std::string line = OneLine(message);
    if (s.recent.size() > 20000) s.recent.erase(s.recent.begin(), s.recent.begin() + 10000);
    s.recent.push_back(std::string(prefix) + line);
    if (s.out) {
        std::fprintf(s.out, "%s%s\n", prefix, line.c_str());
        std::fflush(s.out);
    }
}
}  // namespace

void Log::Info(std::string_view message) { Write("", message); }
void Log::Error(std::string_view message) { Write("error: ", message); }

void Log::SetDestination(const std::string& pathOrDash) {
    auto& s = State();
    if (s.ownsFile && s.out) std::fclose(s.out);
    s.ownsFile = false;
    if (pathOrDash == "-") {
        s.out = stdout;
    } else if (pathOrDash.empty()) {
        s.out = nullptr;
    } else {
        s.out = std::fopen(pathOrDash.c_str(), "a");
        s.ownsFile = s.out != nullptr;
        if (!s.out) {
            s.out = stderr;
            Error("cannot open log file " + pathOrDash + ", logging to stderr");
        }
    }
}

const std::vector<std::string>& Log::Recent() { return State().recent; }
void Log::ClearRecent() { State().recent.clear(); }
bool Log::Contains(std::string_view text) {
    for (auto& l : State().recent)
        if (l.find(text) != std::string::npos) return true;
    return false;
}
