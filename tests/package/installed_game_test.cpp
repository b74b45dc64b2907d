// The installed game, as `cmake --install` lays it out (the PackageInstall test installs this
// build tree into package-test/ first): every file where the desktop and the game look for
// it, and the installed executable, found on PATH, playing from its own assets, keeping its
// data in the user's data directory and writing nothing anywhere else.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>

#include "support/run_command.h"
#include "support/scene_dump.h"
#include "support/temp_assets.h"

namespace fs = std::filesystem;

namespace {
const fs::path kPrefix = fs::path(SUNRISE_BINARY_DIR) / "package-test";
const fs::path kAssets = fs::path(SUNRISE_SOURCE_DIR) / "assets";
const std::string kReplay =
    std::string(SUNRISE_SOURCE_DIR) + "/tests/scenarios/replays/clear_stage1.json";

class Installed : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(fs::is_regular_file(kPrefix / "games/sunrise"))
            << "no installed tree in " << kPrefix << "; ctest makes it (test PackageInstall)";
    }

    // Runs the installed game by its bare name from PATH, in an empty working directory,
    // with nothing of the caller's environment but what is given. (A sanitizer build's leak
    // check cannot run under strace; the other suites check leaks.)
    CommandResult Run(const std::string& args, const std::string& env = "",
                      const std::string& wrapper = "") {
        std::string cmd =
            "cd '" + cwd.path() + "' && env -i PATH='" + pathDir.string() +
            ":/usr/bin:/bin' HOME='" + home.path() + "' TMPDIR='" + tmp.path() +
            "' SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 " + env +
            " " + wrapper + " sunrise " + args + " 2>&1";
        return RunCommand(cmd);
    }

    // A container may forbid tracing; then the file-access checks cannot be made here.
    static bool CanTrace() {
        static const bool can = RunCommand("strace -f -qq -o /dev/null true 2>&1").exitCode == 0;
        return can;
    }

    TempDir home, cwd, tmp;
    fs::path pathDir = kPrefix / "games";  // where PATH finds `sunrise`
};

std::string Slurp(const fs::path& p) { return ReadFile(p.string()); }

// --- The installed tree ---------------------------------------------------------------

TEST_F(Installed, EveryFileTheDesktopAndTheGameLookForIsInPlace) {
    const char* files[] = {
        "share/sunrise/project.json",
        "share/applications/sunrise.desktop",
        "share/man/man6/sunrise.6.gz",
        "share/doc/sunrise/copyright",
        "share/doc/sunrise/LICENSE-DejaVu.txt",
        "share/doc/sunrise/LICENSE-VLGothic.txt",
        "share/doc/sunrise/changelog.Debian.gz",
    };
    for (const char* f : files) EXPECT_TRUE(fs::is_regular_file(kPrefix / f)) << f;
    auto perms = fs::status(kPrefix / "games/sunrise").permissions();
    EXPECT_NE(perms & fs::perms::others_exec, fs::perms::none);

    // Every asset is installed as it is in the source tree; the format notes and the fonts'
    // licences (in share/doc) are not, nor the scenes outside the build order (for tests and
    // practice: no player reaches them). The DejaVu fonts are links to the system's copies
    // (fonts-dejavu-core), which are the source tree's fonts.
    auto project = nlohmann::json::parse(Slurp(kAssets / "project.json"));
    std::set<std::string> playerScenes;
    for (auto& s : project["scenes"]) playerScenes.insert(s.get<std::string>() + ".json");
    std::set<std::string> installedScenes;
    for (auto& e : fs::directory_iterator(kPrefix / "share/sunrise/Scenes"))
        installedScenes.insert(e.path().filename().string());
    EXPECT_EQ(installedScenes, playerScenes);
    for (auto& e : fs::recursive_directory_iterator(kAssets)) {
        if (!e.is_regular_file()) continue;
        fs::path rel = fs::relative(e.path(), kAssets);
        fs::path got = kPrefix / "share/sunrise" / rel;
        if (rel.parent_path() == "Scenes" && !playerScenes.count(rel.filename().string())) {
            EXPECT_FALSE(fs::exists(got)) << rel;
            continue;
        }
        if (e.path().extension() == ".md" || rel.filename().string().rfind("LICENSE-", 0) == 0) {
            EXPECT_FALSE(fs::exists(got)) << rel;
            continue;
        }
        ASSERT_TRUE(fs::is_regular_file(got)) << rel;
        EXPECT_EQ(fs::file_size(got), e.file_size()) << rel;
        bool system = rel.filename().string().rfind("DejaVuSans", 0) == 0;
        EXPECT_EQ(fs::is_symlink(got), system) << rel;
        if (system) {
            EXPECT_EQ(fs::read_symlink(got), fs::path(SUNRISE_SYSTEM_DEJAVU_DIR) / rel.filename());
        }
    }
    for (auto& e : fs::recursive_directory_iterator(kPrefix / "share/sunrise")) {
        if (!e.is_regular_file()) continue;
        EXPECT_TRUE(fs::exists(kAssets / fs::relative(e.path(), kPrefix / "share/sunrise")))
            << e.path() << " is not an asset of the source tree";
    }
}

TEST_F(Installed, IconsAreTheSunOnTransparentSquaresOfEachSize) {
    for (int px : {48, 128, 256, 512}) {
        SCOPED_TRACE(px);
        std::string file = (kPrefix / "share/icons/hicolor" /
                            (std::to_string(px) + "x" + std::to_string(px)) / "apps/sunrise.png")
                               .string();
        SDL_Surface* loaded = IMG_Load(file.c_str());
        ASSERT_TRUE(loaded) << IMG_GetError();
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
        SDL_FreeSurface(loaded);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->w, px);
        EXPECT_EQ(s->h, px);
        auto pixel = [&](int x, int y) {
            const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
            return std::array<int, 4>{p[0], p[1], p[2], p[3]};
        };
        // Corners clear (between the rays); the middle the sun's opaque yellow body.
        for (auto [x, y] : {std::pair{0, 0}, {px - 1, 0}, {0, px - 1}, {px - 1, px - 1}})
            EXPECT_EQ(pixel(x, y)[3], 0) << x << "," << y;
        auto body = pixel(px / 2, px * 3 / 4);
        EXPECT_EQ(body[3], 255);
        EXPECT_GT(body[0], 200);  // red
        EXPECT_GT(body[1], 150);  // green
        EXPECT_LT(body[2], 120);  // little blue
        SDL_FreeSurface(s);
    }
}

TEST_F(Installed, DesktopEntryStartsTheInstalledProgramWithItsIconAndIsListed) {
    std::map<std::string, std::string> entry;
    std::istringstream in(Slurp(kPrefix / "share/applications/sunrise.desktop"));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "[Desktop Entry]");
    while (std::getline(in, line))
        if (auto eq = line.find('='); eq != std::string::npos)
            entry[line.substr(0, eq)] = line.substr(eq + 1);
    EXPECT_EQ(entry["Type"], "Application");
    EXPECT_TRUE(fs::is_regular_file(kPrefix / "games" / entry["Exec"])) << entry["Exec"];
    EXPECT_TRUE(fs::is_regular_file(kPrefix / "share/icons/hicolor/256x256/apps" /
                                    (entry["Icon"] + ".png")))
        << entry["Icon"];
    EXPECT_NE(entry["Categories"].find("Game;"), std::string::npos);
    EXPECT_EQ(entry["Terminal"], "false");
    // And the desktop's own validator finds nothing to say.
    auto check = RunCommand("desktop-file-validate '" +
                            (kPrefix / "share/applications/sunrise.desktop").string() + "' 2>&1");
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_EQ(check.output, "");

    // The software centres' record launches this entry and is valid (offline checks).
    const fs::path metainfo = kPrefix / "share/metainfo/org.sunrise.Sunrise.metainfo.xml";
    std::string record = Slurp(metainfo);
    EXPECT_NE(record.find("<launchable type=\"desktop-id\">sunrise.desktop</launchable>"),
              std::string::npos);
    EXPECT_EQ(record.find('@'), std::string::npos) << "a placeholder left in " << metainfo;
    auto valid = RunCommand("appstreamcli validate --no-net '" + metainfo.string() + "' 2>&1");
    EXPECT_EQ(valid.exitCode, 0) << valid.output;
}

// The record's screenshots are the pictures committed under docs/screenshots/ (made by
// tools/make_screenshots.sh), portrait PNGs of the game; the README shows each of them too.
TEST_F(Installed, SoftwareCentreScreenshotsAreTheCommittedPictures) {
    std::string record = Slurp(kPrefix / "share/metainfo/org.sunrise.Sunrise.metainfo.xml");
    std::string readme = Slurp(fs::path(SUNRISE_SOURCE_DIR) / "README.md");
    std::regex image(R"re(<image>https://[^<]*/screenshots/([a-z_]+\.png)</image>)re");
    int listed = 0;
    for (std::sregex_iterator it(record.begin(), record.end(), image), end; it != end; ++it) {
        const std::string name = (*it)[1];
        SCOPED_TRACE(name);
        ++listed;
        const fs::path png = fs::path(SUNRISE_SOURCE_DIR) / "docs/screenshots" / name;
        SDL_Surface* s = IMG_Load(png.string().c_str());
        ASSERT_TRUE(s) << png << ": " << IMG_GetError();
        EXPECT_GT(s->h, s->w);  // portrait, as the game is played
        SDL_FreeSurface(s);
        EXPECT_NE(readme.find("(docs/screenshots/" + name + ")"), std::string::npos);
    }
    EXPECT_EQ(listed, 4);  // the map, READY, in play, cleared
    EXPECT_NE(record.find("<screenshot type=\"default\">"), std::string::npos);
}

// The man page names exactly the options the program's usage lists.
TEST_F(Installed, ManPageDocumentsEveryOptionOfTheUsage) {
    auto options = [](const std::string& text) {
        std::set<std::string> found;
        std::regex option("--[a-z][a-z-]*[a-z]");
        for (std::sregex_iterator it(text.begin(), text.end(), option), end; it != end; ++it)
            found.insert(it->str());
        return found;
    };
    auto [exitCode, usage] = Run("--help");
    ASSERT_EQ(exitCode, 0) << usage;
    std::string page = Slurp(fs::path(SUNRISE_BINARY_DIR) / "man/sunrise.6");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.find('@'), std::string::npos) << "a placeholder left in the man page";
    std::string unescaped = std::regex_replace(page, std::regex(R"(\\-)"), "-");
    std::set<std::string> inUsage = options(usage);
    inUsage.insert("--help");
    EXPECT_EQ(options(unescaped), inUsage);
    // And it is well-formed roff: groff warns about nothing.
    auto lint = RunCommand("LC_ALL=C groff -man -ww -z '" + std::string(SUNRISE_BINARY_DIR) +
                           "/man/sunrise.6' 2>&1");
    EXPECT_EQ(lint.exitCode, 0);
    EXPECT_EQ(lint.output, "");
}

// --- The installed game running -------------------------------------------------------

// One file-system call of a traced run: the call's name, whether it changes the file
// system, and the paths it names (made absolute).
struct FileCall {
    std::string call, line;
    bool writes = false;
    std::vector<std::string> paths;
};

std::vector<FileCall> ReadTrace(const std::string& text, const std::string& cwd) {
    static const std::set<std::string> kChanging = {
        "mkdir",     "mkdirat",   "rename", "renameat", "renameat2", "unlink", "unlinkat",
        "rmdir",     "link",      "linkat", "symlink",  "symlinkat", "creat",  "truncate",
        "chmod",     "fchmodat",  "chown",  "lchown",   "fchownat",  "utime",  "utimes",
        "utimensat", "futimesat", "mknod",  "mknodat"};
    // pid call(args) = result; `-y` writes a directory handle as 3</its/path>.
    // A call another thread interrupts is written "<unfinished ...>" and resumed later.
    std::regex callRe(R"(^\d+\s+(\w+)\((.*)(\)\s+=|<unfinished \.\.\.>))");
    std::regex pathRe(R"((?:(AT_FDCWD|\d+)<([^>]*)>,\s*)?\"((?:[^\"\\]|\\.)*)\")");
    std::vector<FileCall> calls;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (!std::regex_search(line, m, callRe)) continue;
        FileCall c{m[1], line, false, {}};
        std::string args = m[2];
        bool open = c.call == "open" || c.call == "openat" || c.call == "openat2";
        c.writes = kChanging.count(c.call) ||
                   (open && std::regex_search(args, std::regex("O_WRONLY|O_RDWR|O_CREAT|O_TRUNC")));
        std::string base = cwd;
        for (std::sregex_iterator it(args.begin(), args.end(), pathRe), end; it != end; ++it) {
            if ((*it)[2].matched) base = (*it)[2];
            std::string p = (*it)[3];
            if (!p.empty() && p[0] != '/') p = base + "/" + p;
            c.paths.push_back(fs::path(p).lexically_normal().string());
        }
        calls.push_back(c);
    }
    return calls;
}

bool Under(const std::string& path, const fs::path& dir) {
    std::string d = dir.lexically_normal().string();
    return path == d || path.rfind(d + "/", 0) == 0;
}

// The installed game clears stage 1 from the shipped replay: it reads the installed assets,
// not the source tree's, and every file it makes, changes or removes is in its data
// directory (~/.local/share/sunrise with only HOME set) or the outputs it was asked for.
TEST_F(Installed, ClearsStageOneFromItsOwnAssetsWritingOnlyIntoTheUsersDataDir) {
    if (!CanTrace()) GTEST_SKIP() << "strace cannot trace in this environment";
    const fs::path trace = tmp / "trace.txt", dump = tmp / "scene.json";
    auto [exitCode, out] = Run(
        "--headless --stage 1 --replay " + kReplay + " --frames 420 --dump-scene " + dump.string(),
        "", "strace -f -qq -y -s 4096 -e trace=%file -o '" + trace.string() + "'");
    ASSERT_EQ(exitCode, 0) << out;

    EXPECT_EQ(DumpedStatus(dump.string()), 3);  // CLEARED

    const fs::path data = fs::path(home.path()) / ".local/share/sunrise";
    for (const char* f : {"settings.db", "sunrise.log"})
        EXPECT_TRUE(fs::is_regular_file(data / f)) << f;
    EXPECT_NE(Slurp(data / "sunrise.log").find("stage : 1"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(cwd.path()));

    std::vector<FileCall> calls = ReadTrace(Slurp(trace), cwd.path());
    ASSERT_FALSE(calls.empty());
    int writes = 0;
    bool readInstalled = false;
    for (const FileCall& c : calls)
        for (const std::string& p : c.paths) {
            EXPECT_FALSE(Under(p, kAssets)) << "the source tree's assets were read: " << c.line;
            readInstalled = readInstalled || Under(p, kPrefix / "share/sunrise");
            if (!c.writes) continue;
            ++writes;
            // Making the data directory makes its missing parents (~/.local/share) too.
            bool parentOfData = c.call.rfind("mkdir", 0) == 0 && Under(data.string(), p);
            EXPECT_TRUE(Under(p, data) || parentOfData || p == dump.string() || Under(p, "/dev"))
                << "written outside the data directory: " << c.line;
        }
    EXPECT_TRUE(readInstalled);
    EXPECT_GT(writes, 0);  // the trace saw the settings being written
}

// Started through a symbolic link in another folder (argv[0] names the link), the game
// still plays from the assets installed beside the real executable.
TEST_F(Installed, StartedThroughASymlinkElsewhereItStillFindsItsInstalledAssets) {
    if (!CanTrace()) GTEST_SKIP() << "strace cannot trace in this environment";
    pathDir = tmp / "links";
    fs::create_directories(pathDir);
    fs::create_symlink(kPrefix / "games/sunrise", pathDir / "sunrise");
    const std::string trace = tmp / "trace.txt";
    auto [exitCode, out] = Run("--headless --stage 1 --frames 30", "",
                               "strace -f -qq -y -s 4096 -e trace=%file -o '" + trace + "'");
    ASSERT_EQ(exitCode, 0) << out;
    bool readInstalled = false;
    for (const FileCall& c : ReadTrace(Slurp(trace), cwd.path()))
        for (const std::string& p : c.paths) {
            EXPECT_FALSE(Under(p, kAssets)) << "the source tree's assets were read: " << c.line;
            readInstalled = readInstalled || Under(p, kPrefix / "share/sunrise");
        }
    EXPECT_TRUE(readInstalled);
}

// --data-dir wins over XDG_DATA_HOME, which wins over HOME; the directory is made on the way.
TEST_F(Installed, DataDirectoryIsTheOptionThenXdgDataHomeThenHome) {
    const std::string xdg = tmp / "xdg", given = tmp / "given/deeper";
    const std::string homeData = home / ".local/share/sunrise";
    const struct {
        const char* name;
        std::string env, args, expected;
    } cases[] = {
        {"home only", "", "", homeData},
        {"xdg", "XDG_DATA_HOME='" + xdg + "'", "", xdg + "/sunrise"},
        {"empty xdg", "XDG_DATA_HOME=", "", homeData},
        {"option", "XDG_DATA_HOME='" + xdg + "'", "--data-dir '" + given + "'", given},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& d : {homeData, xdg, tmp / "given"}) fs::remove_all(d);
        auto [exitCode, out] = Run("--headless --frames 2 " + c.args, c.env);
        ASSERT_EQ(exitCode, 0) << out;
        EXPECT_TRUE(fs::is_regular_file(fs::path(c.expected) / "settings.db"));
        for (const std::string& d : {homeData, xdg + "/sunrise", given})
            if (d != c.expected) {
                EXPECT_FALSE(fs::exists(d)) << d;
            }
    }
}
}  // namespace
