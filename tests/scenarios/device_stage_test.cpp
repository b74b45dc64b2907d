// Devices and enemies in the real stage scene, built by the stage builder from a stage record
// (enemies by their record kinds, devices through the record's "devices" list and its
// fields), played by recorded input from the start button on.
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "gimmick/CannonController.h"
#include "gimmick/ChaseEnemyController.h"
#include "gimmick/SwingController.h"
#include "gimmick/WindmillController.h"
#include "gimmick/medamaController.h"
#include "platform/core/replay.h"
#include "scenarios/stage_fixture.h"
#include "stage/Stage.h"

namespace {
namespace fs = std::filesystem;

class DeviceStage : public StageScenario {
  protected:
    // An asset root that is the game's own except for its stage records: stage 1 is `record`.
    std::string RootWith(const std::string& record) {
        fs::path root = fs::path(data.path()) / "assets";
        fs::create_directories(root / "Stage");
        for (auto& e : fs::directory_iterator(SUNRISE_ASSET_DIR))
            if (e.path().filename() != "Stage")
                fs::create_symlink(e.path(), root / e.path().filename());
        std::ofstream(root / "Stage" / "stage001.json") << record;
        return root.string();
    }
    static std::string Record(const std::string& lists) {
        return R"({"ball": {"pos": [0, -5.5]}, "goal": {"pos": [0, 5]}, "stagetype": 0, )" + lists +
               "}";
    }
    static Vector2 ToScreen(Vector2 w) {
        Vector3 s = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
        return {s.x, s.y};
    }
    // Builds stage 1 from `record` in "main" and plays `events` (a replay's JSON) and `extra`
    // frames more, calling `watch` after every frame.
    void Play(const std::string& record, const std::string& events, int extra,
              const std::function<void()>& watch) {
        std::string root = RootWith(Record(record));
        fs::path replayFile = fs::path(data.path()) / "replay.json";
        std::ofstream(replayFile) << events;
        std::string err;
        auto replay = Replay::Load(replayFile.string(), err);
        ASSERT_TRUE(replay) << err;
        buildStage = true;
        stageToPlay = 1;
        world = std::make_unique<World>(root);
        PlayedStage::Current().stageNo = stageToPlay;
        PlayedStage::Current().createStage = buildStage;
        ASSERT_TRUE(world->LoadSceneNow("main"))
            << (Log::Recent().empty() ? "" : Log::Recent().back());
        gm = FindObjectOfType<GameMaster>();
        for (long frame = 1; frame <= replay->lastFrame() + extra; ++frame) {
            for (const ReplayEvent* e : replay->EventsAt(frame)) ApplyReplayEvent(*e, ToScreen);
            world->Frame(kFrame);
            watch();
        }
        for (auto& line : Log::Recent()) EXPECT_NE(line.rfind("error: ", 0), 0u) << line;
    }
    static BallController* TheSun() {
        GameObject* b = FindWithTag("Ball");
        return b ? b->GetComponent<BallController>() : nullptr;
    }
    static constexpr const char* kStart =
        R"({"frame": 5, "type": "click", "target": "Canvas/StartPanel/Card/StartButton"})";
};

TEST_F(DeviceStage, AChasingEnemyFromTheRecordCatchesTheSunAndFailsTheStage) {
    bool started = false;
    Play(
        R"("gimmicks": [{"type": 8, "pos": [3.5, -1.5]}, {"type": 2, "pos": [0, 1.4], "size": [0.6, 0.6, 1]}])",
        std::string("[") + kStart + "]", 300,
        [&] { started = started || gm->status == GameMaster::STATUS::START; });
    EXPECT_TRUE(started);
    EXPECT_EQ(gm->status, GameMaster::STATUS::FAILED);
    auto* chaser = FindObjectOfType<ChaseEnemyController>();
    ASSERT_NE(chaser, nullptr);
    EXPECT_TRUE(chaser->anim->GetBool("Eat"));
    auto* eyeball = FindObjectOfType<medamaController>();
    ASSERT_NE(eyeball, nullptr);
    EXPECT_TRUE(eyeball->anim->GetBool("Failed"));
}

TEST_F(DeviceStage, ACannonPlacedByTheRecordSwallowsTheSunAndShootsIt) {
    // The start button begins the run at once (no Initialize), so the record gives the
    // cannon its sweep step itself: from its placement (barrel 30 degrees down) up 60.
    CannonController* cannon = nullptr;
    int frame = 0, caughtAt = -1, shotAt = -1;
    float shotX = 0, laterX = 0;
    Play(
        R"("devices": [{"template": "Yokai/Devices/Cannon", "pos": [-1.256, -3.575], "rotateZ": -30,
            "fields": {"CannonController.tilt": 60, "CannonController.rotate": [0, 0, 1]}}])",
        std::string("[") + kStart + "]", 160, [&] {
            ++frame;
            if (!cannon) cannon = FindObjectOfType<CannonController>();
            BallController* sun = TheSun();
            if (!cannon || !sun) return;
            if (cannon->inBall && caughtAt < 0) caughtAt = frame;
            if (cannon->isShot && shotAt < 0) {
                shotAt = frame;
                shotX = sun->transform().position().x;
            }
            if (shotAt > 0 && frame == shotAt + 20) laterX = sun->transform().position().x;
        });
    ASSERT_GT(caughtAt, 0);
    ASSERT_GT(shotAt, caughtAt);
    EXPECT_NEAR(shotAt - caughtAt, 60, 3);
    EXPECT_NEAR(cannon->transform().eulerAngles().z, 30, 0.05f) << "it fires 30 degrees up";
    EXPECT_GT(laterX - shotX, 1.5f);
}

TEST_F(DeviceStage, ASwingFromTheRecordIsTurnedByDraggingAndThrowsTheSunBack) {
    // Drag the board's right end from (1, -3.2) up to (1.5, -2.0), start, then catch the
    // sun's first hop on a rope under it: the rope throws it up against the swing.
    std::string events = "[";
    auto add = [&](int f, const char* type, float x, float y) {
        events += "{\"frame\": " + std::to_string(f) + ", \"type\": \"" + type +
                  "\", \"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
                  ", \"space\": \"world\"},";
    };
    add(3, "down", 1.0f, -3.2f);
    for (int i = 1; i <= 5; ++i) add(3 + i, "move", 1.0f + 0.1f * i, -3.2f + 0.24f * i);
    add(9, "up", 1.5f, -2.0f);
    const int start = 20, rope = start + 11;  // the start button begins the run at once
    add(rope, "down", -1.4f, -5.45f);
    for (int i = 1; i <= 6; ++i) add(rope + 2 + i, "move", -1.4f + 2.8f * i / 6, -5.45f);
    add(rope + 9, "up", 1.4f, -5.45f);
    events += "{\"frame\": " + std::to_string(start) +
              ", \"type\": \"click\", \"target\": \"Canvas/StartPanel/Card/StartButton\"}]";

    SwingController* swing = nullptr;
    float prevVy = 0;
    bool bounced = false;
    std::string label;
    Play(
        R"("devices": [{"template": "Yokai/Devices/Swing", "pos": [0, -3.2],
            "fields": {"SwingController.swingSpeed": 15, "SwingController.rotateDirect": 1}}])",
        events, 120, [&] {
            if (!swing) swing = FindObjectOfType<SwingController>();
            if (!swing) return;
            if (label.empty() && swing->catchObj && swing->angleTxt) label = "dragging";
            if (label == "dragging" && !swing->catchObj) label = swing->angleTxt->text;
            BallController* sun = TheSun();
            if (!sun || !sun->rb) return;
            float vy = sun->rb->velocity().y;
            Vector3 local = swing->transform().InverseTransformPoint(sun->transform().position());
            if (prevVy > 2 && vy < 0 && std::fabs(local.x) < 1.4f && local.y < 0 && local.y > -0.9f)
                bounced = true;
            prevVy = vy;
        });
    ASSERT_NE(swing, nullptr);
    EXPECT_EQ(label, "38\uFF9F");
    EXPECT_NEAR(swing->transform().parent()->eulerAngles().z, std::atan2(1.2f, 1.5f) * kRad2Deg,
                0.05f);
    EXPECT_TRUE(bounced);
}

TEST_F(DeviceStage, WindmillsFromTheRecordSpinTheirWayWithTheStepGivenInFields) {
    // Two windmills at 2 degrees a sixtieth: as placed, and mirrored by the record's y angle.
    std::vector<float> start, seen;
    int frame = 0;
    Play(R"("devices": [
            {"template": "Yokai/Devices/Windmill", "pos": [-2, 0], "fields": {"WindmillController.rotate": [0, 0, -2]}},
            {"template": "Yokai/Devices/Windmill", "pos": [2, 0], "rotateY": 180,
             "fields": {"WindmillController.rotate": [0, 0, -2]}}])",
         std::string("[") + kStart + "]", 60, [&] {
             auto mills = FindObjectsOfType<WindmillController>();
             auto angles = [&] {
                 std::vector<float> out;
                 for (auto* w : mills) {
                     Vector3 r = w->transform().right();
                     out.push_back(std::atan2(r.y, r.x) * kRad2Deg);
                 }
                 return out;
             };
             if (++frame == 5) start = angles();
             if (frame == 35) seen = angles();
         });
    ASSERT_EQ(start.size(), 2u);
    ASSERT_EQ(seen.size(), 2u);
    auto turned = [](float a, float b) { return std::fmod(b - a + 540.f, 360.f) - 180.f; };
    // Half a second: 60 degrees clockwise, and the mirrored one anticlockwise.
    EXPECT_NEAR(turned(start[0], seen[0]), -60, 0.1f);
    EXPECT_NEAR(turned(start[1], seen[1]), 60, 0.1f);
}

}  // namespace

namespace {
// What a device shows when a run starts: a windmill's sense of turning on screen (+1
// anticlockwise, -1 clockwise), a swing board's world slant.
struct DeviceStart {
    std::string what;
    float value;
};

std::vector<DeviceStart> DeviceStarts(const std::function<void(int)>& step) {
    std::vector<DeviceStart> out;
    std::vector<Vector3> before;
    auto mills = FindObjectsOfType<WindmillController>();
    for (auto* w : mills) before.push_back(w->transform().right());
    step(3);
    for (size_t i = 0; i < mills.size(); ++i) {
        Vector3 a = before[i], b = mills[i]->transform().right();
        float turn = a.x * b.y - a.y * b.x;
        out.push_back({"windmill " + std::to_string(i), turn > 0 ? 1.f : turn < 0 ? -1.f : 0.f});
    }
    int n = 0;
    for (auto* s : FindObjectsOfType<SwingController>())
        out.push_back({"swing " + std::to_string(n++), s->transform().eulerAngles().z});
    return out;
}
}  // namespace

// Every shipped stage with windmills or swings: a run after a retry (the devices'
// Initialize) starts with the devices as the first run had them, and a RIGHT windmill turns
// against a LEFT one.
TEST_F(DeviceStage, ShippedDevicesStartEveryRetryAsTheFirstTry) {
    int checked = 0;
    for (int no = 1;; ++no) {
        char file[32];
        std::snprintf(file, sizeof file, "/Stage/stage%03d.json", no);
        std::ifstream in(std::string(SUNRISE_ASSET_DIR) + file);
        if (!in) break;
        std::stringstream text;
        text << in.rdbuf();
        bool ok = false;
        Stage parsed = Stage::Parse(text.str(), file, &ok);
        ASSERT_TRUE(ok) << no;
        std::optional<Stage> record = parsed;
        bool hasDevice = false;
        for (auto& d : record->devices)
            hasDevice = hasDevice || d.templatePath == "Yokai/Devices/Windmill" ||
                        d.templatePath == "Yokai/Devices/Swing";
        if (!hasDevice) continue;
        ++checked;
        buildStage = true;
        stageToPlay = no;
        world = std::make_unique<World>(SUNRISE_ASSET_DIR);
        PlayedStage::Current().stageNo = stageToPlay;
        PlayedStage::Current().createStage = buildStage;
        ASSERT_TRUE(world->LoadSceneNow("main"));
        gm = FindObjectOfType<GameMaster>();
        Step(2);
        ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton")) << no;
        Step(1);
        auto step = [&](int frames) { Step(frames); };
        auto first = DeviceStarts(step);
        for (auto* w : FindObjectsOfType<WindmillController>()) {
            float expected =
                w->rotateDirect == WindmillController::ROTATE_DIRECT::LEFT ? -1.f : 1.f;
            Vector3 a = w->transform().right();
            Step(1);
            Vector3 b = w->transform().right();
            EXPECT_EQ(a.x * b.y - a.y * b.x > 0 ? 1.f : -1.f, expected)
                << "stage " << no << ": a windmill turns the wrong way on screen";
        }
        for (auto* g : FindObjectsOfType<MoveObjectController>()) g->Initialize();
        auto again = DeviceStarts(step);
        ASSERT_EQ(first.size(), again.size()) << no;
        for (size_t i = 0; i < first.size(); ++i)
            EXPECT_NEAR(again[i].value, first[i].value, 0.01f)
                << "stage " << no << ": " << first[i].what << " starts differently on a retry";
    }
    EXPECT_GE(checked, 5);
}
