// Headless fixture for scenario tests: the real assets and scenes, a fresh settings
// database per test, frames at a fixed 1/60 s, and pointer input at world points.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "feedback/BGMManager.h"
#include "feedback/SeManager.h"
#include "platform/audio/audio.h"
#include "platform/core/app.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/storage/settings.h"
#include "platform/ui/ui.h"
#include "play/BallController.h"
#include "play/GameMaster.h"
#include "stage/PlayedStage.h"
#include "support/temp_assets.h"

class StageScenario : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        Application::SetHeadless(true);
        Screen::SetSize(540, 960);
        Random::SetSeed(1234);
        ASSERT_TRUE(Settings::Open(data.path()));
        Audio::ClearEvents();
    }
    void TearDown() override {
        world.reset();
        Settings::Close();
    }

    // Loads a scene of the real game; `beforeFirstFrame` may adjust the scene as its
    // data would (the stage mode, say) before anything has started.
    void Load(const std::string& scene = "main",
              const std::function<void()>& beforeFirstFrame = {}) {
        world = std::make_unique<World>(SUNRISE_ASSET_DIR);
        // What the map would have chosen, handed to the new world's stage being played.
        PlayedStage::Current().stageNo = stageToPlay;
        PlayedStage::Current().createStage = buildStage;
        ASSERT_TRUE(world->LoadSceneNow(scene))
            << (Log::Recent().empty() ? "" : Log::Recent().back());
        gm = FindObjectOfType<GameMaster>();
        ASSERT_NE(gm, nullptr);
        if (beforeFirstFrame) beforeFirstFrame();
        Step(1);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Frame(kFrame);
    }
    void StepSeconds(float s) { Step(static_cast<int>(s / kFrame + 0.5f)); }
    // Steps until `done` holds (at most `limit` seconds); returns the seconds it took.
    float StepUntil(const std::function<bool()>& done, float limit = 10) {
        int frames = 0;
        while (!done() && frames * kFrame < limit) {
            Step(1);
            ++frames;
        }
        return frames * kFrame;
    }

    Vector2 ScreenOf(Vector2 worldPoint) {
        Vector3 s = Camera::main()->WorldToScreenPoint({worldPoint.x, worldPoint.y, 0});
        return {s.x, s.y};
    }
    void Down(Vector2 w) { Input::PointerDown(ScreenOf(w)); }
    void Move(Vector2 w) { Input::PointerMove(ScreenOf(w)); }
    void Up(Vector2 w) { Input::PointerUp(ScreenOf(w)); }
    // A stroke from `a` to `b`: down, a few moves, up, one frame per event.
    void Stroke(Vector2 a, Vector2 b, int moves = 6) {
        Down(a);
        Step(1);
        for (int i = 1; i <= moves; ++i) {
            Move(a + (b - a) * (static_cast<float>(i) / moves));
            Step(1);
        }
        Up(b);
        Step(1);
    }
    bool Click(const std::string& path) {
        bool ok = UI::ClickObject(FindObject(path));
        return ok;
    }

    BallController* Ball() {
        GameObject* b = FindWithTag("Ball");
        return b ? b->GetComponent<BallController>() : nullptr;
    }
    bool Shown(const std::string& path) {
        GameObject* o = FindObject(path);
        return o && o->activeInHierarchy();
    }

    TempDir data;
    std::unique_ptr<World> world;
    // The stage the next scene load plays, and whether it is built from its record.
    int32_t stageToPlay = 1;
    bool buildStage = false;
    GameMaster* gm = nullptr;
};
