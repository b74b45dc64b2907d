// The kill trial on a bounded number of trials: a progress writer killed with SIGKILL at
// random moments loses nothing it had stored and leaves no damage. The tool runs 200 and
// more by hand.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "support/run_command.h"
#include "support/temp_assets.h"

TEST(KillTrial, KilledProgressWritesLoseNothingAndDamageNothing) {
    TempDir dir;
    std::string cmd =
        ProgramCommand("kill_trial") + " --trials 25 --seed 7 --dir \"" + dir.path() + "\" 2>&1";
    auto [exitCode, out] = RunCommand(cmd);
    EXPECT_EQ(exitCode, 0) << out;
    EXPECT_NE(out.find("25 trials"), std::string::npos) << out;
    EXPECT_NE(out.find(" 0 faults"), std::string::npos) << out;
}
