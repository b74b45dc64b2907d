// Command-line numbers: what the executable accepts and the one error line it gives.
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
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
        {"--window '540x960 '", "--window needs a size in pixels"},
        {"--window ' 540x960'", "--window needs a size in pixels"},
        {"--window +540x960", "--window needs a size in pixels"},
        {"--window 540x+960", "--window needs a size in pixels"},
        {"--window 540X960", "--window needs a size in pixels"},
        {"--export-stage 0 out.json", "--export-stage needs a made stage number"},
        {"--export-stage 1000 out.json", "--export-stage needs a made stage number"},
        {"--export-stage +3 out.json", "--export-stage needs a made stage number"},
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
// A size no offscreen target should have opens smaller, same shape, with one line.
TEST(Options, AnOffscreenTargetPastTheLimitOpensSmallerWithOneLine) {
    TempDir data;
    const std::string shot = data / "shot.png";
    CommandResult r = Sunrise("--window 16384x16384 --frames 1 --scene Launch --data-dir " +
                              data.path() + " --screenshot " + shot);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output,
              "sunrise: --window 16384x16384 is larger than the largest offscreen target "
              "(4096x4096); using 4096x4096\n");
    SDL_Surface* png = IMG_Load(shot.c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 4096);
    EXPECT_EQ(png->h, 4096);
    SDL_FreeSurface(png);
}

// Every output asked for that cannot be written is one line and exit code 1, as a
// screenshot is, whatever else the run did.
TEST(Options, AnOutputThatCannotBeWrittenIsOneLineAndExitOne) {
    TempDir data;
    const std::string dir = " --frames 2 --scene Launch --data-dir " + data.path();
    const std::string nowhere = data / "no/such/dir/out.json";
    struct Case {
        std::string args;
        std::string line;
    };
    const Case cases[] = {
        {"--dump-scene " + nowhere, "sunrise: cannot write the scene dump " + nowhere},
        {"--dump-settings " + nowhere, "sunrise: cannot write the settings dump " + nowhere},
        {"--dump-settings /dev/full", "sunrise: cannot write the settings dump /dev/full"},
        {"--record " + nowhere, "sunrise: cannot write " + nowhere},
        {"--record /dev/full", "sunrise: cannot write /dev/full"},
        {"--screenshot " + nowhere, "sunrise: cannot write screenshot " + nowhere},
    };
    for (const Case& c : cases) {
        CommandResult r = Sunrise(c.args + dir);
        EXPECT_EQ(r.exitCode, 1) << c.args << "\n" << r.output;
        EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
        EXPECT_EQ(r.output.rfind(c.line, 0), 0u) << r.output;
    }
}
}  // namespace
