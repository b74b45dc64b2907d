// Headless fixture for gimmick tests: the real assets, an empty scene with the stage camera
// (orthographic size 8 at z -10), the stage controller and the sound player, frames at a
// fixed 1/60 s and pointer input at world points.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "feedback/SeManager.h"
#include "gimmick/MoveObjectController.h"
#include "platform/audio/audio.h"
#include "platform/core/app.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/storage/settings.h"
#include "play/GameMaster.h"
#include "support/temp_assets.h"

class GimmickTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        Application::SetHeadless(true);
        Screen::SetSize(540, 960);
        Random::SetSeed(99);
        Input::Reset();
        ASSERT_TRUE(Settings::Open(data.path()));
        Audio::ClearEvents();
        world = std::make_unique<World>(SUNRISE_ASSET_DIR);
        world->CreateScene("GimmickTest", 1);
        GameObject* cam = CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 0, -10});
        cam->AddComponent<Camera>()->orthographicSize = 8;
        Instantiate(TemplateRef("Prefabs/SeManager"));
        gm = CreateGameObject("GameMaster")->AddComponent<GameMaster>();
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        world.reset();
        Settings::Close();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Frame(kFrame);
    }

    void StepSeconds(float s) { Step(static_cast<int>(s / kFrame + 0.5f)); }

    // A holder at `at` with the gimmick behaviour `T` on a child carrying a box collider,
    // the way the gimmick templates are laid out.
    template <class T = MoveObjectController>
    T* Gimmick(const std::string& name, Vector2 at, float moveX = 0, float speedX = 0,
               float moveY = 0, float speedY = 0) {
        GameObject* holder = CreateGameObject(name);
        holder->transform().SetPosition({at.x, at.y, 0});
        GameObject* body = CreateGameObject(name, &holder->transform());
        body->AddComponent<BoxCollider2D>()->SetSize({1, 0.5f});
        T* g = body->AddComponent<T>();
        g->moveX = moveX;
        g->speedX = speedX;
        g->moveY = moveY;
        g->speedY = speedY;
        return g;
    }

    Vector2 ScreenOf(Vector2 w) {
        Vector3 s = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
        return {s.x, s.y};
    }
    void Down(Vector2 w) { Input::PointerDown(ScreenOf(w)); }
    void Move(Vector2 w) { Input::PointerMove(ScreenOf(w)); }
    void Up(Vector2 w) { Input::PointerUp(ScreenOf(w)); }
    // Press at `from`, drag to `to` over a few frames, release there.
    void Drag(Vector2 from, Vector2 to, int moves = 5) {
        Down(from);
        Step(1);
        for (int i = 1; i <= moves; ++i) {
            Move(from + (to - from) * (float(i) / float(moves)));
            Step(1);
        }
        Up(to);
        Step(1);
    }

    static float X(const Component* c) { return c->gameObject()->transform().position().x; }
    static float Y(const Component* c) { return c->gameObject()->transform().position().y; }

    TempDir data;
    std::unique_ptr<World> world;
    GameMaster* gm = nullptr;
};
