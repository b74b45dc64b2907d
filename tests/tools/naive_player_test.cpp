// The naive player measures difficulty only if it is repeatable and keeps to a human's
// limits: the same seed gives the same figures, no stroke is quicker than 0.2 s, and a
// stage a naive player can climb is cleared.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_command.h"
#include "support/temp_assets.h"

namespace {
std::string Player(const std::string& args) {
    return ProgramCommand("naive_player") + " " + args + " 2>&1";
}
}  // namespace

// Stage 1 is built to be climbed; the first boss's sun is thrown in only after START, so an
// attempt must go on without a sun on the screen (and past the throw).
TEST(NaivePlayer, SameSeedSameFiguresAndAClimbableStageClears) {
    for (int stage : {1, 15}) {
        SCOPED_TRACE("stage " + std::to_string(stage));
        std::string args = "--stage " + std::to_string(stage) + " --attempts 4 --tsv --seed ";
        auto [code, first] = RunCommand(Player(args + "3"));
        ASSERT_EQ(code, 0) << first;
        auto [code2, again] = RunCommand(Player(args + "3"));
        ASSERT_EQ(code2, 0) << again;
        EXPECT_EQ(first, again);
        // stage, attempts, clears, ropes, frames, seconds, frames an attempt lasted
        int shown = 0, attempts = 0, clears = 0;
        float ropes = 0, seconds = 0;
        long frames = 0, lasted = 0;
        ASSERT_EQ(std::sscanf(first.c_str(), "%d\t%d\t%d\t%f\t%ld\t%f\t%ld", &shown, &attempts,
                              &clears, &ropes, &frames, &seconds, &lasted),
                  7)
            << first;
        EXPECT_EQ(shown, stage);
        EXPECT_EQ(attempts, 4);
        if (stage == 1) {
            EXPECT_GE(clears, 1) << first;
        }
        EXPECT_GT(lasted, 120) << "the attempts gave up before the sun was in play: " << first;
        // A different seed misses its aim differently: the plays are not all the same.
        auto [code3, other] = RunCommand(Player(args + "4"));
        ASSERT_EQ(code3, 0) << other;
        EXPECT_NE(first, other);
    }
}

TEST(NaivePlayer, NoStrokeIsQuickerThanAHumanAndTooQuickAStrokeIsRefused) {
    TempDir dir;
    std::string replay = dir.path() + "/attempt.json";
    auto [code, out] = RunCommand(Player("--stage 3 --attempts 1 --replay-out \"" + replay + "\""));
    ASSERT_EQ(code, 0) << out;
    std::ifstream in(replay);
    nlohmann::json events = nlohmann::json::parse(in);
    long down = -1;
    int strokes = 0;
    for (const auto& e : events) {
        std::string type = e.at("type");
        long frame = e.at("frame");
        if (type == "down") {
            EXPECT_EQ(down, -1) << "a finger went down twice at frame " << frame;
            down = frame;
        } else if (type == "up") {
            ASSERT_NE(down, -1) << "up without down at frame " << frame;
            EXPECT_GE(frame - down, 12) << "a stroke from frame " << down << " to " << frame;
            down = -1;
            ++strokes;
        } else if (type == "move") {
            EXPECT_NE(down, -1) << "a move with the finger up at frame " << frame;
        }
    }
    EXPECT_GE(strokes, 2);
    auto [bad, message] = RunCommand(Player("--stage 1 --stroke 0.1"));
    EXPECT_EQ(bad, 2);
    EXPECT_NE(message.find("--stroke"), std::string::npos) << message;
    auto [badHabit, habitMessage] = RunCommand(Player("--stage 1 --habit fly"));
    EXPECT_EQ(badHabit, 2);
    EXPECT_NE(habitMessage.find("no habit"), std::string::npos) << habitMessage;
    // A stage that does not exist is an error, not a stage nobody clears.
    auto [noStage, stageMessage] = RunCommand(Player("--stage 999 --attempts 1"));
    EXPECT_EQ(noStage, 1);
    EXPECT_NE(stageMessage.find("never started"), std::string::npos) << stageMessage;
}

// The idle habit presses START and draws nothing: a bomb stage ends when its fuse burns down
// (6 s after it is thrown), however still the sun sits; a stage with no timer runs to --frames.
TEST(NaivePlayer, IdleLastsUntilTheStageEndsByItself) {
    auto [code, bomb] = RunCommand(Player("--stage 19 --attempts 1 --habit idle --tsv"));
    ASSERT_EQ(code, 0) << bomb;
    int clears = -1;
    long lasted = 0;
    ASSERT_EQ(std::sscanf(bomb.c_str(), "%*d\t%*d\t%d\t%*f\t%*d\t%*f\t%ld", &clears, &lasted), 2)
        << bomb;
    EXPECT_EQ(clears, 0);
    EXPECT_GE(lasted, 360) << bomb;
    EXPECT_LT(lasted, 480) << bomb;
    auto [code2, calm] =
        RunCommand(Player("--stage 1 --attempts 1 --habit idle --frames 900 --tsv"));
    ASSERT_EQ(code2, 0) << calm;
    ASSERT_EQ(std::sscanf(calm.c_str(), "%*d\t%*d\t%d\t%*f\t%*d\t%*f\t%ld", &clears, &lasted), 2)
        << calm;
    EXPECT_EQ(clears, 0);
    EXPECT_EQ(lasted, 890) << "it ran to --frames, from START on frame 10";
}
