// The Debian package of this build tree (the PackageDeb test packs it with CPack first): laid
// out as Debian wants a game, lintian-clean, one version everywhere, and a machine-readable
// copyright file that names the licence of every font the game ships.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "support/run_command.h"
#include "support/temp_assets.h"

namespace fs = std::filesystem;

namespace {
const fs::path kBuild = SUNRISE_BINARY_DIR;
const fs::path kSource = SUNRISE_SOURCE_DIR;

bool Have(const std::string& program) {
    return RunCommand("command -v '" + program + "' >/dev/null 2>&1").exitCode == 0;
}

class DebianPackage : public ::testing::Test {
  protected:
    void SetUp() override {
        deb =
            kBuild / "package" / ("sunrise_" + std::string(SUNRISE_DEBIAN_VERSION) + "_amd64.deb");
        ASSERT_TRUE(fs::is_regular_file(deb))
            << "no package " << deb << "; ctest makes it (test PackageDeb)";
    }

    // The package's files as dpkg-deb lists them: path (without the leading ".") -> the
    // listing's line (permissions, owner, size, date, path and a link's target).
    std::map<std::string, std::string> Contents() const {
        auto [exitCode, out] = RunCommand("dpkg-deb -c '" + deb.string() + "'");
        EXPECT_EQ(exitCode, 0) << out;
        std::map<std::string, std::string> files;
        std::istringstream in(out);
        std::string line;
        std::regex entry(R"(^\S+\s+\S+\s+\d+\s+\S+\s+\S+\s+\.(/\S*?)/?(?: -> .*)?$)");
        for (std::smatch m; std::getline(in, line);)
            if (std::regex_match(line, m, entry)) files[m[1]] = line;
        return files;
    }

    std::string Field(const std::string& name) const {
        auto r = RunCommand("dpkg-deb --field '" + deb.string() + "' " + name);
        while (!r.output.empty() && r.output.back() == '\n') r.output.pop_back();
        return r.output;
    }

    fs::path deb;
};

TEST_F(DebianPackage, IsAGameInUsrGamesWithItsChangelogAndADependencyForTheFonts) {
    const auto files = Contents();
    ASSERT_FALSE(files.empty());
    EXPECT_TRUE(files.count("/usr/games/sunrise"));
    EXPECT_FALSE(files.count("/usr/bin")) << "the game belongs in /usr/games";
    for (const char* f :
         {"/usr/share/doc/sunrise/copyright", "/usr/share/doc/sunrise/changelog.Debian.gz",
          "/usr/share/man/man6/sunrise.6.gz", "/usr/share/sunrise/project.json"})
        EXPECT_TRUE(files.count(f)) << f;
    EXPECT_EQ(Field("Section"), "games");
    EXPECT_EQ(Field("Version"), SUNRISE_DEBIAN_VERSION);
    EXPECT_TRUE(std::regex_search(Field("Maintainer"), std::regex(R"(<[^@>]+@example\.org>$)")))
        << Field("Maintainer");
    EXPECT_TRUE(std::regex_search(Field("Depends"), std::regex(R"((^|, )fonts-dejavu-core(,|$))")))
        << Field("Depends");

    // DejaVu is no second copy: links, relative within /usr, to fonts-dejavu-core's files,
    // which are the very fonts of the source tree (the ones the game was drawn and tested with).
    for (const char* font : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
        SCOPED_TRACE(font);
        auto it = files.find(std::string("/usr/share/sunrise/Fonts/") + font);
        ASSERT_NE(it, files.end());
        EXPECT_EQ(it->second[0], 'l') << it->second;
        const std::string target = it->second.substr(it->second.find(" -> ") + 4);
        EXPECT_EQ(target, std::string("../../fonts/truetype/dejavu/") + font);
        const fs::path system = (fs::path("/usr/share/sunrise/Fonts") / target).lexically_normal();
        ASSERT_TRUE(fs::is_regular_file(system)) << system << ": fonts-dejavu-core missing?";
        EXPECT_EQ(ReadFile(system.string()), ReadFile((kSource / "assets/Fonts" / font).string()));
    }
    // The fallback font is ours to ship; the licences are in the documentation only.
    EXPECT_EQ(files.at("/usr/share/sunrise/Fonts/VLPGothic-Kana.ttf")[0], '-');
    for (const auto& [path, line] : files)
        EXPECT_FALSE(path.find("/LICENSE") != std::string::npos &&
                     path.rfind("/usr/share/doc/", 0) != 0)
            << path;
}

// lintian, pedantic and with its informational tags: no error and no warning; a release
// build also none of the hardening tags (stack protector, fortified calls, RELRO, bind-now,
// PIE).
TEST_F(DebianPackage, LintianFindsNoErrorOrWarning) {
    if (!Have("lintian"))
        GTEST_SKIP() << "lintian is not installed (scripts/install-deps.sh installs it)";
    auto [exitCode, out] =
        RunCommand("lintian --pedantic --info --no-tag-display-limit --fail-on error,warning '" +
                   deb.string() + "' 2>&1");
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        EXPECT_FALSE(line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0) << line;
        if (std::string(SUNRISE_BUILD_TYPE) == "Release") {
            EXPECT_EQ(line.find(" hardening-"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(exitCode, 0) << out;
}

// The version `--version` prints is the package's (with its Debian revision), the
// changelog's latest entry's, the man page's and the AppStream release's.
TEST_F(DebianPackage, EveryPlaceNamesTheVersionTheGamePrints) {
    const fs::path game = kBuild / "package-test/games/sunrise";
    auto version = RunCommand("'" + game.string() + "' --version");
    ASSERT_EQ(version.exitCode, 0) << version.output;
    EXPECT_EQ(version.output, std::string("sunrise ") + SUNRISE_VERSION + "\n");
    auto help = RunCommand("'" + game.string() + "' --help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--version"), std::string::npos) << help.output;

    EXPECT_EQ(Field("Version"), std::string(SUNRISE_VERSION) + "-1");
    auto changelog = RunCommand("zcat '" + (kBuild / "packaging/changelog.Debian.gz").string() +
                                "' | head -n 1");
    EXPECT_EQ(changelog.output,
              "sunrise (" + std::string(SUNRISE_DEBIAN_VERSION) + ") unstable; urgency=medium\n");
    std::string man = ReadFile((kBuild / "man/sunrise.6").string());
    EXPECT_NE(man.find("\"Sunrise " + std::string(SUNRISE_VERSION) + "\""), std::string::npos);
    std::string record = ReadFile(
        (kBuild / "package-test/share/metainfo/org.sunrise.Sunrise.metainfo.xml").string());
    std::smatch first;
    ASSERT_TRUE(std::regex_search(record, first, std::regex(R"re(<release version="([^"]+)")re")));
    EXPECT_EQ(first[1], SUNRISE_VERSION);
}

// packaging/copyright is a strict machine-readable copyright file, and every font in the
// assets (a third party's work) falls under a paragraph of its own rather than under the
// game's "Files: *".
TEST_F(DebianPackage, CopyrightFileIsMachineReadableAndNamesEveryFontsLicence) {
    if (RunCommand("/usr/bin/python3 -c 'import debian.copyright' 2>&1").exitCode != 0)
        GTEST_SKIP() << "python3-debian is not installed (scripts/install-deps.sh installs it)";
    const std::string check = R"PY(
import sys, pathlib
from debian import copyright
c = copyright.Copyright(open(sys.argv[1]), strict=True)
assert c.header.upstream_name == "Sunrise", c.header.upstream_name
defined = {p.license.synopsis for p in c.all_license_paragraphs()}
for p in c.all_files_paragraphs():
    for name in p.license.synopsis.replace(" and ", " or ").split(" or "):
        assert name in defined, "no licence text for " + name
root = pathlib.Path(sys.argv[2])
for f in ["src/main.cpp", "assets/project.json", "packaging/sunrise.6"]:
    assert c.find_files_paragraph(f).license.synopsis == "Expat", f
for f in sorted((root / "assets/Fonts").iterdir()):
    rel = str(f.relative_to(root))
    if f.suffix == ".md":
        continue
    p = c.find_files_paragraph(rel)
    assert p.files != ("*",), rel + " falls under the licence of the game itself"
print("ok")
)PY";
    TempDir tmp;
    const std::string script = tmp.path() + "/check_copyright.py";
    std::ofstream(script) << check;
    auto r = RunCommand("/usr/bin/python3 '" + script + "' '" +
                        (kSource / "packaging/copyright").string() + "' '" + kSource.string() +
                        "' 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "ok\n");
    // What the package installs is that file.
    EXPECT_EQ(ReadFile((kBuild / "package-test/share/doc/sunrise/copyright").string()),
              ReadFile((kSource / "packaging/copyright").string()));
}
}  // namespace
