// Resource paths under the asset root.
#include "platform/core/resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {
std::string& RootDir() {
    static std::string root = "assets";
    return root;
}
}  // namespace

void Resources::SetRoot(const std::string& dir) { RootDir() = dir; }
const std::string& Resources::Root() { return RootDir(); }

bool Resources::IsValidPath(const std::string& path) {
    if (path.empty() || path.front() == '/' || path.back() == '/') return false;
    if (path.find('\\') != std::string::npos || path.find(':') != std::string::npos) return false;
    if (path.find('\0') != std::string::npos) return false;
    std::stringstream ss(path);
    std::string seg;
    while (std::getline(ss, seg, '/')) {
        if (seg.empty() || seg == "." || seg == "..") return false;
    }
    return true;
}

std::string Resources::FilePath(const std::string& path, const std::string& ext) {
    if (!IsValidPath(path)) return {};
    return RootDir() + "/" + path + ext;
}

std::optional<std::string> Resources::ReadText(const std::string& path, const std::string& ext) {
    std::string file = FilePath(path, ext);
    if (file.empty()) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool Resources::Exists(const std::string& path, const std::string& ext) {
    std::string file = FilePath(path, ext);
    std::error_code ec;
    return !file.empty() && fs::is_regular_file(file, ec);
}

std::vector<std::string> Resources::ListFolder(const std::string& folder, const std::string& ext) {
    std::vector<std::string> out;
    if (!IsValidPath(folder)) return out;
    std::error_code ec;
    fs::path dir = fs::path(RootDir()) / folder;
    if (!fs::is_directory(dir, ec)) return out;
    for (auto& e : fs::directory_iterator(dir, ec)) {
        if (!e.is_regular_file()) continue;
        std::string name = e.path().filename().string();
        if (name.size() <= ext.size() ||
            name.compare(name.size() - ext.size(), ext.size(), ext) != 0)
            continue;
        std::string stem = name.substr(0, name.size() - ext.size());
        // "a.sheet.json" is not the resource "a.sheet" of ".json".
        if (stem.find('.') != std::string::npos) continue;
        out.push_back(folder + "/" + stem);
    }
    std::sort(out.begin(), out.end());
    return out;
}
