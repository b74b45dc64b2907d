// Command-line numbers: what the executable accepts and the one error line it gives.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/run_command.h"
#include "support/temp_assets.h"

namespace {
CommandResult Sunrise(const std::string& args) {
    return RunCommand(ProgramCommand("sunrise") + " --headless --log '' " + args + " 2>&1");
}

TEST(Options, NumbersAreWholeAndInRange) {
    TempDir data;
    const std::string dir = " --data-dir " + data.path() + " --scene Launch";
    struct Case {
        const char* args;
        const char* error;  // nullptr: accepted
    };
    const Case cases[] = {
        {"--frames 2", nullptr},
        {"--frames 0", nullptr},
        {"--frames abc", "--frames needs a whole number"},
        {"--frames 1.5", "--frames needs a whole number"},
        {"--frames -3", "--frames needs a whole number"},
        {"--frames 99999999999999999999999", "--frames needs a whole number"},
        {"--frames 2 --frame-time 0.05", nullptr},
        {"--frames 2 --frame-time 1", nullptr},
        {"--frame-time 0", "--frame-time needs seconds"},
        {"--frame-time 1.5", "--frame-time needs seconds"},
        {"--frame-time 0.1s", "--frame-time needs seconds"},
        {"--frame-time nan", "--frame-time needs seconds"},
        {"--frames 1 --seed 4294967295", nullptr},
        {"--seed 4294967296", "--seed needs a whole number"},
        {"--seed -1", "--seed needs a whole number"},
        {"--stage 0", "--stage needs a stage number"},
        {"--stage x1", "--stage needs a stage number"},
        {"--frames 1 --window 720x400", nullptr},
        {"--window 720", "--window needs a size in pixels"},
        {"--window 0x400", "--window needs a size in pixels"},
        {"--window 720x-4", "--window needs a size in pixels"},
        {"--frames 1 --headless --drawing raster", nullptr},
        {"--drawing", "--drawing needs auto, gpu or raster"},
        {"--drawing soft", "--drawing needs auto, gpu or raster"},
        {"--drawing GPU", "--drawing needs auto, gpu or raster"},
    };
    for (const Case& c : cases) {
        CommandResult r = Sunrise(std::string(c.args) + dir);
        if (!c.error) {
            EXPECT_EQ(r.exitCode, 0) << c.args << "\n" << r.output;
        } else {
            EXPECT_EQ(r.exitCode, 2) << c.args;
            EXPECT_EQ(r.output.rfind(std::string("sunrise: ") + c.error, 0), 0u) << c.args << "\n"
                                                                                 << r.output;
        }
    }
}
}  // namespace
