// Debug log: stdout, a file, or nowhere; recent lines are kept for tests and tools.
#include "platform/core/log.h"

#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>

namespace {
struct LogState {
    FILE* out = stdout;
    bool ownsFile = false;
    std::string path;
    std::size_t maxBytes = 0, written = 0;
    std::vector<std::string> recent;
    std::size_t recentBytes = 0;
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

// A message quoting a whole file (a 15 MiB click target, say) keeps its head: the line is
// cut at Log::MaxLineBytes, on a character boundary, and says how much was left out.
std::string_view Cut(std::string_view message, std::size_t& cut) {
    cut = 0;
    if (message.size() <= Log::MaxLineBytes) return message;
    std::size_t keep = Log::MaxLineBytes;
    while (keep > 0 && (static_cast<unsigned char>(message[keep]) & 0xC0) == 0x80) --keep;
    cut = message.size() - keep;
    return message.substr(0, keep);
}

void Rotate(LogState& s) {
    // Full: the filled file becomes "<path>.1" and a fresh one starts.
    std::fclose(s.out);
    std::error_code ec;
    std::filesystem::rename(s.path, s.path + ".1", ec);
    s.out = std::fopen(s.path.c_str(), "w");
    s.written = 0;
    if (!s.out) {
        s.ownsFile = false;
        s.out = stderr;
    }
}

void Write(const char* prefix, std::string_view message) {
    auto& s = State();
    std::size_t cut = 0;
    std::string line = OneLine(Cut(message, cut));
    if (cut) line += " ... (" + std::to_string(cut) + " more bytes)";
    // The recent lines for tests and tools: at most 20,000 of them and about 8 MB.
    if (s.recent.size() > 20000 || s.recentBytes > (8u << 20)) {
        auto half = s.recent.begin() + long(s.recent.size() / 2);
        for (auto it = s.recent.begin(); it != half; ++it) s.recentBytes -= it->size();
        s.recent.erase(s.recent.begin(), half);
    }
    s.recent.push_back(std::string(prefix) + line);
    s.recentBytes += s.recent.back().size();
    if (!s.out) return;
    std::size_t bytes = std::strlen(prefix) + line.size() + 1;
    // A line that would take the file past its size starts the next one.
    if (s.ownsFile && s.maxBytes > 0 && s.written > 0 && s.written + bytes > s.maxBytes) Rotate(s);
    std::fprintf(s.out, "%s%s\n", prefix, line.c_str());
    std::fflush(s.out);
    s.written += bytes;
    if (s.ownsFile && s.maxBytes > 0 && s.written >= s.maxBytes) Rotate(s);
}
}  // namespace

void Log::Info(std::string_view message) { Write("", message); }
void Log::Error(std::string_view message) { Write("error: ", message); }

void Log::SetDestination(const std::string& pathOrDash, std::size_t maxBytes) {
    auto& s = State();
    if (s.ownsFile && s.out) std::fclose(s.out);
    s.ownsFile = false;
    s.path = pathOrDash;
    s.maxBytes = maxBytes;
    s.written = 0;
    if (pathOrDash == "-") {
        s.out = stdout;
    } else if (pathOrDash.empty()) {
        s.out = nullptr;
    } else {
        s.out = std::fopen(pathOrDash.c_str(), "a");
        s.ownsFile = s.out != nullptr;
        std::error_code ec;
        if (s.ownsFile)
            s.written = static_cast<std::size_t>(std::filesystem::file_size(pathOrDash, ec));
        if (!s.out) {
            s.out = stderr;
            Error("cannot open log file " + pathOrDash + ", logging to stderr");
        }
    }
}

const std::vector<std::string>& Log::Recent() { return State().recent; }
void Log::ClearRecent() {
    State().recent.clear();
    State().recentBytes = 0;
}
bool Log::Contains(std::string_view text) {
    for (auto& l : State().recent)
        if (l.find(text) != std::string::npos) return true;
    return false;
}
