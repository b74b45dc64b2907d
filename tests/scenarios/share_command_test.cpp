// Sharing from the command line, through the real executable: a made stage proven by a trial
// in the maker (a player's taps and strokes fed as a replay), written out with
// --export-stage, taken into a fresh data directory with --import-stage and cleared there by
// the proof it came with; a draft and a bad file each one line and exit code 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/run_command.h"
#include "support/scene_dump.h"
#include "support/temp_assets.h"

namespace {
namespace fs = std::filesystem;

CommandResult Sunrise(const std::string& args) {
    return RunCommand(ProgramCommand("sunrise") + " " + args + " 2>&1");
}

// Shipped stage 1's clearing strokes as a player makes them in the maker: TRY tapped (the
// button's centre on the 540 x 960 screen), then the strokes in world space.
std::string PlayerInput() {
    nlohmann::json replay = nlohmann::json::parse(
        ReadFile(std::string(SUNRISE_SOURCE_DIR) + "/tests/scenarios/replays/stage001.json"));
    nlohmann::json out = nlohmann::json::array(
        {{{"frame", 9}, {"type", "down"}, {"x", 440}, {"y", 128}, {"space", "screen"}},
         {{"frame", 10}, {"type", "up"}, {"x", 440}, {"y", 128}, {"space", "screen"}}});
    for (auto& e : replay)
        if (e["type"] != "click") out.push_back(e);
    return out.dump();
}

TEST(ShareCommand, AStageProvenInTheMakerIsExportedImportedAndClearedByItsProof) {
    TempDir maker, fresh, files;
    // Five gimmicks of three kinds on stage 1's layout, as made stage 46.
    nlohmann::json record =
        nlohmann::json::parse(ReadFile(std::string(SUNRISE_ASSET_DIR) + "/Stage/stage001.json"));
    auto gimmick = [](int type, float x, float y, nlohmann::json params) {
        return nlohmann::json{{"type", type},    {"pos", {x, y}},     {"rotateZ", 0},
                              {"moveSpeedX", 0}, {"moveSpeedY", 0},   {"moveX", 0},
                              {"moveY", 0},      {"size", {1, 1, 1}}, {"objParams", params}};
    };
    record["gimmicks"] = {gimmick(4, -3.9f, -1, nlohmann::json::array()),
                          gimmick(4, 3.9f, 1.2f, nlohmann::json::array()),
                          gimmick(10, 3.9f, -3.5f, {1}), gimmick(10, -3.9f, 3.6f, {2}),
                          gimmick(11, -3.9f, 7.5f, {1})};
    fs::create_directories(maker / "made_stages");
    std::ofstream(maker / "made_stages/stage046.json") << record.dump();
    std::ofstream(files / "player.json") << PlayerInput();
    const std::string out = files / "stage.json";

    // Before a trial clears it the stage is a draft.
    CommandResult r = Sunrise("--data-dir " + maker.path() + " --export-stage 46 " + out);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output,
              "sunrise: cannot export made stage 46: made stage 46 is a draft: clear "
              "it in a trial to prove it before sharing\n");
    EXPECT_FALSE(fs::exists(out));

    r = Sunrise("--headless --scene makeStage --stage 46 --replay " + (files / "player.json") +
                " --frames 400 --log '' --data-dir " + maker.path());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    r = Sunrise("--data-dir " + maker.path() + " --export-stage 46 " + out);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "sunrise: made stage 46 written to " + out + "\n");

    r = Sunrise("--data-dir " + fresh.path() + " --import-stage " + out);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output, "sunrise: imported \"Stage 046\" as made stage 46\n");

    // The proof it came with clears it in the fresh data directory, in the maker.
    nlohmann::json proof =
        nlohmann::json::parse(ReadFile(fresh / "made_stages/stage046.proof.json"));
    EXPECT_EQ(proof["record"]["gimmicks"].size(), 5u);
    std::ofstream(files / "proof.json") << proof["replay"].dump();
    r = Sunrise("--headless --scene makeStage --stage 46 --replay " + (files / "proof.json") +
                " --frames 400 --log '' --data-dir " + fresh.path() + " --dump-scene " +
                (files / "scene.json"));
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(DumpedStatus(files / "scene.json"), 3);  // CLEARED

    // A bad file: one line, exit 1, nothing new in the data directory.
    std::ofstream(files / "bad.json") << ReadFile(out).substr(0, 500);
    const auto count = std::distance(fs::directory_iterator(fresh / "made_stages"), {});
    r = Sunrise("--data-dir " + fresh.path() + " --import-stage " + (files / "bad.json"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.output.rfind("sunrise: cannot import " + (files / "bad.json") + ": ", 0), 0u)
        << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_EQ(std::distance(fs::directory_iterator(fresh / "made_stages"), {}), count);
}

}  // namespace
