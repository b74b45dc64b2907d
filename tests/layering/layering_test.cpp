// The build's layers, checked include by include. The build writes layers.txt: every part
// (engine part, game folder, the executable's own files) with the parts it uses and the
// libraries it wraps, and every file of each part. Debian's headers sit on the default
// include path, so only this check stops a game file from reaching Box2D or SDL directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Part {
    bool engine = false;  // an engine part (may wrap libraries and use detail/ headers)
    std::vector<std::string> uses;
    std::set<std::string> libs;
    std::vector<std::string> files;
};

struct Layers {
    std::map<std::string, Part> parts;
    std::map<std::string, std::string> ownerOfHeader;  // "platform/physics/physics.h" -> "physics"
};

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

Layers ReadLayers(const std::string& path) {
    Layers layers;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cols;
        std::istringstream row(line);
        for (std::string col; std::getline(row, col, '\t');) cols.push_back(col);
        if (cols.size() >= 2 && cols[0] == "part") {
            Part& p = layers.parts[cols[1]];
            p.engine = cols.size() > 2 && cols[2] == "engine";
            if (cols.size() > 3) p.uses = Words(cols[3]);
            if (cols.size() > 4)
                for (auto& lib : Words(cols[4])) p.libs.insert(lib);
        } else if (cols.size() == 3 && cols[0] == "file") {
            layers.parts[cols[1]].files.push_back(cols[2]);
            if (cols[2].starts_with("src/") && cols[2].ends_with(".h"))
                layers.ownerOfHeader[cols[2].substr(4)] = cols[1];
        }
    }
    return layers;
}

std::set<std::string> Reach(const Layers& layers, const std::string& part) {
    std::set<std::string> seen{part};
    std::vector<std::string> todo{part};
    while (!todo.empty()) {
        std::string p = todo.back();
        todo.pop_back();
        auto it = layers.parts.find(p);
        if (it == layers.parts.end()) continue;
        for (auto& u : it->second.uses)
            if (seen.insert(u).second) todo.push_back(u);
    }
    return seen;
}

// The CMake target that provides a third-party header, or "" for the standard library.
std::string LibraryOf(const std::string& header) {
    static const std::vector<std::pair<std::regex, std::string>> kLibraries = {
        {std::regex("SDL_image\\.h"), "SDL2_image::SDL2_image"},
        {std::regex("SDL_ttf\\.h"), "SDL2_ttf::SDL2_ttf"},
        {std::regex("SDL_mixer\\.h"), "SDL2_mixer::SDL2_mixer"},
        {std::regex("(SDL2/)?SDL.*\\.h"), "SDL2::SDL2"},
        {std::regex("box2d/.*"), "box2d::box2d"},
        {std::regex("nlohmann/.*"), "nlohmann_json::nlohmann_json"},
        {std::regex("sqlite3\\.h"), "SQLite::SQLite3"},
    };
    for (auto& [pattern, lib] : kLibraries)
        if (std::regex_match(header, pattern)) return lib;
    return "";
}

struct Include {
    int line;
    std::string header;
    bool angled;
};

std::vector<Include> IncludesOf(const std::string& path) {
    static const std::regex kInclude(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    std::ifstream in(path);
    int n = 0;
    for (std::string line; std::getline(in, line);) {
        ++n;
        std::smatch m;
        if (std::regex_search(line, m, kInclude)) out.push_back({n, m[2].str(), m[1].str() == "<"});
    }
    return out;
}

// Every broken rule in the tree rooted at `sourceDir`, one line each.
std::vector<std::string> Violations(const Layers& layers, const std::string& sourceDir) {
    std::vector<std::string> out;
    for (auto& [name, part] : layers.parts) {
        const bool engine = part.engine;
        const std::set<std::string> reach = Reach(layers, name);
        for (auto& file : part.files) {
            const bool publicHeader =
                engine && file.ends_with(".h") && file.find("/detail/") == std::string::npos;
            for (auto& inc : IncludesOf(sourceDir + "/" + file)) {
                std::string where = file + ":" + std::to_string(inc.line) + ": ";
                std::string lib = LibraryOf(inc.header);
                if (!lib.empty()) {
                    if (!part.libs.count(lib))
                        out.push_back(where + "<" + inc.header + "> belongs to " + lib +
                                      ", which part '" + name + "' does not wrap");
                    else if (publicHeader)
                        out.push_back(where + "public header includes <" + inc.header +
                                      ">; keep it in a .cpp or a detail/ header");
                    continue;
                }
                if (inc.header.starts_with("platform/") &&
                    inc.header.find("/detail/") != std::string::npos && !engine) {
                    out.push_back(where + inc.header + " is engine-private; '" + name +
                                  "' may include only public platform/ headers");
                    continue;
                }
                auto owner = layers.ownerOfHeader.find(inc.header);
                if (owner == layers.ownerOfHeader.end()) continue;
                auto ownerPart = layers.parts.find(owner->second);
                if (ownerPart == layers.parts.end() || reach.count(owner->second)) continue;
                if (ownerPart->second.engine || engine)
                    out.push_back(where + inc.header + " is part '" + owner->second +
                                  "'; add it to the USES of '" + name + "' in CMakeLists.txt");
                else
                    out.push_back(where + inc.header + " is game folder '" + owner->second +
                                  "', which is not below '" + name +
                                  "' (see SUNRISE_GAME_PARTS in CMakeLists.txt)");
            }
        }
    }
    return out;
}

// A file and its header ("play/GameMaster.cpp" and ".h") are one unit: what one includes,
// the other may use. Every set of units of more than one part that include each other in a
// loop, one line each naming them; within one part a loop is that part's own business.
std::vector<std::string> CrossPartCycles(const Layers& layers, const std::string& sourceDir) {
    auto unitOf = [](const std::string& file) { return file.substr(0, file.rfind('.')); };
    std::map<std::string, std::string> partOf;           // unit -> part
    std::map<std::string, std::set<std::string>> edges;  // unit -> units it includes
    for (auto& [name, part] : layers.parts)
        for (auto& file : part.files) partOf[unitOf(file)] = name;
    for (auto& [name, part] : layers.parts)
        for (auto& file : part.files)
            for (auto& inc : IncludesOf(sourceDir + "/" + file)) {
                if (!layers.ownerOfHeader.count(inc.header)) continue;
                std::string to = unitOf("src/" + inc.header);
                if (to != unitOf(file)) edges[unitOf(file)].insert(to);
            }
    // Tarjan's strongly connected components.
    std::map<std::string, int> index, low;
    std::set<std::string> onStack;
    std::vector<std::string> stack;
    std::vector<std::vector<std::string>> components;
    int next = 0;
    std::function<void(const std::string&)> visit = [&](const std::string& u) {
        index[u] = low[u] = next++;
        stack.push_back(u);
        onStack.insert(u);
        for (auto& v : edges[u]) {
            if (!index.count(v)) {
                visit(v);
                low[u] = std::min(low[u], low[v]);
            } else if (onStack.count(v)) {
                low[u] = std::min(low[u], index[v]);
            }
        }
        if (low[u] != index[u]) return;
        std::vector<std::string> component;
        std::string v;
        do {
            v = stack.back();
            stack.pop_back();
            onStack.erase(v);
            component.push_back(v);
        } while (v != u);
        components.push_back(component);
    };
    for (auto& [unit, part] : partOf)
        if (!index.count(unit)) visit(unit);
    std::vector<std::string> out;
    for (auto& component : components) {
        std::set<std::string> parts;
        for (auto& unit : component) parts.insert(partOf[unit]);
        if (parts.size() < 2) continue;
        std::sort(component.begin(), component.end());
        std::string line = "include loop through";
        for (auto& unit : component) line += " " + unit;
        out.push_back(line);
    }
    return out;
}

class Layering : public ::testing::Test {
  protected:
    Layers layers = ReadLayers(std::string(SUNRISE_BINARY_DIR) + "/layers.txt");
};

TEST_F(Layering, ListNamesEveryPartAndFile) {
    for (const char* part : {"core", "physics", "render", "ui", "storage", "play", "rope", "app"})
        ASSERT_TRUE(layers.parts.count(part)) << part;
    EXPECT_EQ(layers.ownerOfHeader["platform/physics/physics.h"], "physics");
    EXPECT_EQ(layers.ownerOfHeader["platform/physics/detail/physics_world.h"], "physics");
    EXPECT_EQ(layers.ownerOfHeader["platform/core/scene.h"], "core");
    EXPECT_FALSE(layers.parts["play"].files.empty());
}

TEST_F(Layering, EveryIncludeKeepsToItsPart) {
    std::vector<std::string> broken = Violations(layers, SUNRISE_SOURCE_DIR);
    std::string all;
    for (auto& b : broken) all += b + "\n";
    EXPECT_TRUE(broken.empty()) << all;
}

TEST_F(Layering, NoIncludeLoopJoinsFilesOfDifferentParts) {
    std::string all;
    for (auto& c : CrossPartCycles(layers, SUNRISE_SOURCE_DIR)) all += c + "\n";
    EXPECT_TRUE(all.empty()) << all;
}

// The rules themselves, on a small tree of offending files.
TEST(LayeringRules, EachForbiddenIncludeIsReported) {
    const std::string dir = std::string(SUNRISE_BINARY_DIR) + "/layering_fixture";
    std::filesystem::create_directories(dir + "/src/play");
    struct Case {
        std::string include;
        std::string part;
        std::string file;
        bool broken;
    };
    const std::vector<Case> cases = {
        {"<box2d/box2d.h>", "play", "src/play/A.cpp", true},
        {"<SDL.h>", "play", "src/play/A.cpp", true},
        {"<SDL2/SDL_render.h>", "play", "src/play/A.cpp", true},
        {"<sqlite3.h>", "play", "src/play/A.cpp", true},
        {"<nlohmann/json.hpp>", "play", "src/play/A.h", true},
        {"\"platform/physics/detail/physics_world.h\"", "play", "src/play/A.cpp", true},
        {"\"platform/physics/physics.h\"", "progress", "src/progress/A.cpp",
         true},  // part not used
        {"\"platform/physics/physics.h\"", "play", "src/play/A.cpp", false},
        {"<vector>", "play", "src/play/A.cpp", false},
        {"<box2d/box2d.h>", "physics", "src/platform/physics/detail/physics_world.h", false},
        {"<box2d/box2d.h>", "physics", "src/platform/physics/physics.h", true},  // public header
        {"<box2d/box2d.h>", "render", "src/platform/render/render.cpp", true},   // not its library
        {"\"platform/ui/ui.h\"", "physics", "src/platform/physics/physics.cpp", true},  // above it
        {"\"progress/Const.h\"", "play", "src/play/A.cpp", false},          // a game folder below
        {"\"play/GameMaster.h\"", "progress", "src/progress/A.cpp", true},  // a game folder above
        {"\"play/GameMaster.h\"", "physics", "src/platform/physics/physics.cpp", true},  // game
    };
    for (auto& c : cases) {
        std::filesystem::create_directories(
            std::filesystem::path(dir + "/" + c.file).parent_path());
        std::ofstream(dir + "/" + c.file) << "// fixture\n#include " << c.include << "\n";
        Layers l;
        l.parts["physics"] = {true, {"core"}, {"box2d::box2d"}, {}};
        l.parts["render"] = {true, {"core", "physics"}, {"SDL2::SDL2"}, {}};
        l.parts["ui"] = {true, {"core", "render"}, {}, {}};
        l.parts["core"] = {true, {}, {}, {}};
        l.parts["play"] = {false, {"core", "physics", "progress"}, {}, {}};
        l.parts["progress"] = {false, {"core"}, {}, {}};
        l.ownerOfHeader = {{"platform/physics/physics.h", "physics"},
                           {"platform/ui/ui.h", "ui"},
                           {"platform/physics/detail/physics_world.h", "physics"},
                           {"play/GameMaster.h", "play"},
                           {"progress/Const.h", "progress"}};
        l.parts[c.part].files = {c.file};
        std::vector<std::string> broken = Violations(l, dir);
        EXPECT_EQ(!broken.empty(), c.broken) << c.include << " in " << c.file;
        if (!broken.empty()) {
            EXPECT_NE(broken[0].find(c.file + ":2:"), std::string::npos) << broken[0];
        }
    }
}

// A loop through two folders is found however its files are paired; one inside a folder is
// left to the folder.
TEST(LayeringRules, AnIncludeLoopAcrossFoldersIsReported) {
    for (bool masterIncludesScreen : {true, false}) {
        const std::string dir = std::string(SUNRISE_BINARY_DIR) + "/layering_loop_fixture";
        std::filesystem::remove_all(dir);
        const std::map<std::string, std::string> files = {
            {"src/play/Master.h", ""},
            {"src/play/Master.cpp", masterIncludesScreen ? "#include \"skin/Screen.h\"\n" : ""},
            {"src/skin/Screen.h", ""},
            {"src/skin/Screen.cpp", "#include \"play/Master.h\"\n#include \"skin/Button.h\"\n"},
            {"src/skin/Button.h", ""},
            {"src/skin/Button.cpp", "#include \"skin/Screen.h\"\n"},
        };
        Layers l;
        l.parts["play"] = {false, {}, {}, {}};
        l.parts["skin"] = {false, {"play"}, {}, {}};
        for (auto& [file, text] : files) {
            std::filesystem::create_directories(
                std::filesystem::path(dir + "/" + file).parent_path());
            std::ofstream(dir + "/" + file) << text;
            const std::string part = file.substr(4, file.find('/', 4) - 4);
            l.parts[part].files.push_back(file);
            if (file.ends_with(".h")) l.ownerOfHeader[file.substr(4)] = part;
        }
        std::vector<std::string> loops = CrossPartCycles(l, dir);
        if (!masterIncludesScreen) {
            EXPECT_TRUE(loops.empty()) << loops[0];  // Screen <-> Button stays inside skin/
            continue;
        }
        // One knot: the button is tied into it through the screen.
        ASSERT_EQ(loops.size(), 1u);
        EXPECT_EQ(loops[0], "include loop through src/play/Master src/skin/Button src/skin/Screen");
    }
}

}  // namespace
