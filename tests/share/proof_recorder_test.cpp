// The stage maker keeps a proof: a trial that clears the stage keeps the layout tried and the
// trial's input beside it, and that input, played on its own from a fresh start, clears the
// stage again. A trial that does not clear keeps nothing; a reset starts a new trial.
#include <filesystem>

#include "builder/CreateScriptable.h"
#include "platform/core/app.h"
#include "platform/core/replay.h"
#include "scenarios/stage_fixture.h"
#include "share/ProofRecorder.h"
#include "share/ProofRun.h"
#include "share/StageProof.h"
#include "stage/Stage.h"

namespace {

class MakerProof : public StageScenario {
  protected:
    void SetUp() override {
        StageScenario::SetUp();
        Application::SetDataDir(data.path());
        std::string error;
        replay = *Replay::Load(
            std::string(SUNRISE_SOURCE_DIR) + "/tests/scenarios/replays/stage001.json", error);
    }
    void TearDown() override {
        StageScenario::TearDown();
        Application::SetDataDir("");
    }
    // Shipped stage 1 with five gimmicks of three kinds along the side walls, out of the
    // sun's way: two candles, two decorations and a limestone.
    static Stage FiveGimmicks(Stage stage) {
        using T = GimmickInfo::GIMMICK_TYPE;
        auto at = [](T type, Vector2 pos, std::vector<float> params) {
            return GimmickInfo(type, pos, 0, 0, 0, 0, 0, {1, 1, 1}, std::move(params));
        };
        stage.gimmicks = {at(T::CANDLE, {-3.9f, -1}, {}), at(T::CANDLE, {3.9f, 1.2f}, {}),
                          at(T::DECORATION, {3.9f, -3.5f}, {1}),
                          at(T::DECORATION, {-3.9f, 3.6f}, {2}),
                          at(T::LIMESTONE, {-3.9f, 7.5f}, {1})};
        return stage;
    }
    // The maker on shipped stage 1's layout (with `more` gimmicks) as made stage 900.
    void OpenMaker(bool more = false) {
        world = std::make_unique<World>(SUNRISE_ASSET_DIR);
        made = more ? FiveGimmicks(*Stage::Load(1)) : *Stage::Load(1);
        ASSERT_TRUE(CreateScriptable::Save(900, made));
        PlayedStage::Current().stageNo = 900;
        PlayedStage::Current().createStage = true;
        ASSERT_TRUE(world->LoadSceneNow("makeStage"));
        gm = FindObjectOfType<GameMaster>();
        ASSERT_NE(gm, nullptr);
        Step(1);  // laid out: the buttons are where a player taps them
    }
    // Plays the player's input as the executable plays a replay (events of frame N before
    // the Nth frame of the scene), with each click made a tap on its button, as a player
    // presses TRY.
    void Play(const Replay& clicks, long frames) {
        Replay input;
        for (const ReplayEvent& e : clicks.events()) {
            if (e.type != "click") {
                input.Add(e);
                continue;
            }
            Vector2 at = FindObject(e.target)->GetComponent<RectTransform>()->screenRect().center();
            for (const char* type : {"down", "up"}) {
                ReplayEvent tap;
                tap.frame = e.frame - (std::string(type) == "down" ? 1 : 0);
                tap.type = type;
                tap.pos = at;
                input.Add(tap);
            }
        }
        for (long frame = 1; frame <= frames; ++frame) {
            for (const ReplayEvent* e : input.EventsAt(frame))
                ApplyReplayEvent(*e, [](Vector2 w) {
                    Vector3 s = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
                    return Vector2{s.x, s.y};
                });
            Step(1);
        }
    }
    std::string Label() {
        auto* t = FindObject("Canvas/MakerTools/Save/State")->GetComponent<Text>();
        return t ? t->text : "";
    }
    Replay replay;
    Stage made;
};

TEST_F(MakerProof, ATrialThatClearsKeepsAProofThatClearsOnItsOwn) {
    OpenMaker(true);
    EXPECT_EQ(Label(), "DRAFT");
    Play(replay, replay.lastFrame() + ProofRun::kSettleFrames);
    ASSERT_EQ(gm->status, GameMaster::STATUS::CLEARED);
    EXPECT_TRUE(Log::Contains("StageProven"));
    EXPECT_TRUE(StageProof::IsProven(900));
    StepSeconds(1.1f);
    EXPECT_EQ(Label(), "PROVEN");

    std::string error;
    std::optional<StageProof> proof = StageProof::Load(900, error);
    ASSERT_TRUE(proof) << error;
    EXPECT_EQ(proof->name, "Stage 900");
    // The layout tried, each gimmick with its design number (read once the built gimmicks
    // have started).
    ASSERT_EQ(proof->record.gimmicks.size(), made.gimmicks.size());
    for (size_t i = 0; i < made.gimmicks.size(); ++i) {
        EXPECT_EQ(proof->record.gimmicks[i].type, made.gimmicks[i].type) << i;
        EXPECT_EQ(proof->record.gimmicks[i].objParams, made.gimmicks[i].objParams) << i;
    }
    // World-space pointer events only, as the shipped replays.
    ASSERT_FALSE(proof->replay.events().empty());
    for (const ReplayEvent& e : proof->replay.events()) {
        EXPECT_TRUE(e.world) << e.frame;
        EXPECT_NE(e.type, "click");
    }
    world.reset();
    Settings::Close();
    EXPECT_TRUE(ProofRun::Play(proof->record, proof->replay, SUNRISE_ASSET_DIR).cleared);
}

TEST_F(MakerProof, ATrialThatDoesNotClearKeepsNothingAndAResetStartsANewTrial) {
    OpenMaker();
    // TRY and nothing drawn: the sun never reaches the goal.
    Replay onlyStart;
    for (const ReplayEvent& e : replay.events())
        if (e.type == "click") onlyStart.Add(e);
    Play(onlyStart, 600);
    ASSERT_NE(gm->status, GameMaster::STATUS::CLEARED);
    EXPECT_FALSE(Log::Contains("StageProven"));
    EXPECT_FALSE(std::filesystem::exists(StageProof::PathOf(900)));
    auto* recorder = FindObjectOfType<ProofRecorder>();
    ASSERT_NE(recorder, nullptr);
    ASSERT_TRUE(Click("Canvas/MakerTools/Reset"));
    Step(2);
    EXPECT_TRUE(recorder->trial().events().empty());
    EXPECT_FALSE(StageProof::IsProven(900));
}

}  // namespace
