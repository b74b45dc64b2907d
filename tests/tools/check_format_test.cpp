// scripts/check-format.sh: a file off the layout fails it, a formatted one passes, and a tree
// whose file list cannot be had (no git on a fresh machine) fails loudly instead of passing
// with nothing checked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/run_command.h"
#include "support/temp_assets.h"

namespace fs = std::filesystem;

namespace {
const std::string kScript = std::string(SUNRISE_SOURCE_DIR) + "/scripts/check-format.sh";

// A PATH folder holding only the named programs (links to the system's).
std::string PathWith(const TempDir& dir, std::initializer_list<const char*> programs) {
    for (const char* p : programs) {
        auto found = RunCommand(std::string("command -v ") + p);
        std::string target = found.output.substr(0, found.output.find('\n'));
        if (!target.empty()) fs::create_symlink(target, fs::path(dir.path()) / p);
    }
    return dir.path();
}

TEST(CheckFormat, FailsOnAFileOffTheLayoutAndWithoutAFileListAndPassesOnAFormattedFile) {
    if (RunCommand("command -v clang-format >/dev/null").exitCode != 0)
        GTEST_SKIP() << "clang-format is not installed (scripts/install-deps.sh installs it)";
    TempDir bin;
    // Inside the source tree, so the repository's .clang-format applies.
    const fs::path messy = fs::path(SUNRISE_BINARY_DIR) / "check_format_messy.cpp";
    const fs::path tidy = fs::path(SUNRISE_BINARY_DIR) / "check_format_tidy.cpp";
    std::ofstream(messy) << "int  f( ){return 1;}\n";
    std::ofstream(tidy) << "int f() { return 1; }\n";
    const std::string noGit =
        PathWith(bin, {"bash", "dirname", "clang-format", "diff", "sed", "cat"});
    const struct {
        const char* name;
        std::string command;
        int exitCode;
        const char* says;
    } cases[] = {
        {"messy file", "bash '" + kScript + "' '" + messy.string() + "'", 1, "not formatted"},
        {"tidy file", "bash '" + kScript + "' '" + tidy.string() + "'", 0, ""},
        {"no git", "env PATH='" + noGit + "' bash '" + kScript + "'", 2,
         "cannot list the tracked C++ files"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = RunCommand(c.command + " 2>&1");
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    }
    fs::remove(messy);
    fs::remove(tidy);
}
}  // namespace
