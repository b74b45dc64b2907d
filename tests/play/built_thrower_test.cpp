// A stage built from its record with a sun-throwing thrower: the standing sun goes, the
// villain throws the sun in when the run starts, and everything that follows the ball picks
// up the thrown one.
#include <filesystem>
#include <fstream>

#include "play/CameraController.h"
#include "play/Daybar.h"
#include "play/StartPipeController.h"
#include "scenarios/stage_fixture.h"

namespace {
using S = GameMaster::STATUS;
namespace fs = std::filesystem;

// The real assets with one stage record of the test's own.
class BuiltThrower : public StageScenario {
  protected:
    void SetUp() override {
        StageScenario::SetUp();
        fs::copy(SUNRISE_ASSET_DIR, assets.path(), fs::copy_options::recursive);
    }
    void LoadStage(const std::string& record) {
        std::ofstream(assets / "Stage/stage001.json") << record;
        world = std::make_unique<World>(assets.path());
        PlayedStage::Current().createStage = true;
        PlayedStage::Current().stageNo = 1;
        ASSERT_TRUE(world->LoadSceneNow("main"));
        gm = FindObjectOfType<GameMaster>();
        Step(1);
    }
    TempDir assets;
};

TEST_F(BuiltThrower, TheVillainThrowsInTheSunAndTheCameraAndDayBarFollowIt) {
    LoadStage(
        R"({"ball": {"pos": [0, -5.5]}, "goal": {"pos": [0, 5], "scale": [1, 1, 1], "rotateZ": 0},
                  "stagetype": 0, "gimmicks": [], "ropes": [], "walls": [],
                  "devices": [{"template": "Yokai/Thrower", "pos": [-2.5, 5.2], "size": [1, 1, 1],
                               "fields": {"StartPipeController.villanItem": 5,
                                          "StartPipeController.initVelo": [1.2, -0.5]}}]})");
    Step(1);
    auto* pipe = FindObjectOfType<StartPipeController>();
    ASSERT_NE(pipe, nullptr);
    EXPECT_EQ(pipe->villanItem, StartPipeController::FALL_OBJECT::TAIYO);
    EXPECT_EQ(FindWithTag("Ball"), nullptr);  // no standing sun
    StepSeconds(1);
    EXPECT_EQ(pipe->anim_w->currentState(), "Open");

    ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
    StepUntil([] { return FindWithTag("Ball") != nullptr; }, 2);
    GameObject* sun = FindWithTag("Ball");
    ASSERT_NE(sun, nullptr);
    Vector3 mouth = pipe->transform().Find("InstantiatePoint")->position();
    EXPECT_NEAR(sun->transform().position().x, mouth.x, 0.1f);
    Step(2);
    EXPECT_TRUE(Camera::main()->gameObject()->GetComponent<CameraController>()->target == sun);
    EXPECT_TRUE(FindObjectOfType<Daybar>()->player == sun);
    // The sun flies out to the right, and the camera goes with it.
    StepSeconds(0.3f);
    EXPECT_NEAR(Camera::main()->transform().position().x, sun->transform().position().x, 1e-4f);
    EXPECT_EQ(gm->status, S::START);
}
}  // namespace
