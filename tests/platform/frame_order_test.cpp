// The order of one frame: input, physics with its contacts, Start then Update, routines,
// late update, rendering, end of frame (destroys, then scene loads), and the systems' order.
#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/graphics.h"
#include "platform/render/window.h"
#include "support/temp_assets.h"

namespace {
std::vector<std::string> g_order;

std::string At(const std::string& what) { return what + "@" + std::to_string(Time::frameCount()); }

// Everything a behaviour can see of the phases, logged as "<what>@<frame>".
class PhaseProbe : public Behaviour {
    SUNRISE_TYPE(PhaseProbe)
  public:
    Ref<GameObject> doomed;
    void Start() override {
        g_order.push_back(At(Input::stroke().pressed ? "start (press seen)" : "start"));
        StartRoutine(EveryFrame());
    }
    void Update() override {
        g_order.push_back(At("update"));
        if (Time::frameCount() != 1) return;
        Destroy(doomed.get());
        SceneManager::LoadScene("Next", LoadSceneMode::Additive);
        Graphics::Submit(Graphics::Space::Screen, 0, 0,
                         [](Painter&) { g_order.push_back(At("render")); });
    }
    void OnTriggerEnter2D(Collider2D&) override {
        g_order.push_back(At(Input::stroke().pressed ? "contact (press seen)" : "contact"));
    }
    Routine EveryFrame() {
        while (true) {
            co_await NextFrame();
            g_order.push_back(At(doomed ? "routine (doomed still there)" : "routine"));
        }
    }
};
SUNRISE_DEFINE_TYPE(PhaseProbe, Behaviour, )

class Doomed : public Behaviour {
    SUNRISE_TYPE(Doomed)
  public:
    void OnDestroy() override { g_order.push_back(At("destroyed")); }
};
SUNRISE_DEFINE_TYPE(Doomed, Behaviour, )

class Arrival : public Behaviour {
    SUNRISE_TYPE(Arrival)
  public:
    void Awake() override { g_order.push_back(At("next scene loaded")); }
};
SUNRISE_DEFINE_TYPE(Arrival, Behaviour, )

class FrameOrder : public ::testing::Test {
  protected:
    void SetUp() override {
        g_order.clear();
        Log::SetDestination("");
        assets.Write("Scenes/Next.json",
                     R"({"objects":[{"name":"Arrived","components":[{"type":"Arrival"}]}]})");
        assets.Write("Scenes/First.json", R"({"objects":[]})");
        world = std::make_unique<World>(assets.root());
        ASSERT_TRUE(world->LoadSceneNow("First"));
        ASSERT_TRUE(Display::Init(true, 64, 64));
    }
    void TearDown() override {
        world.reset();
        Display::Shutdown();
    }
    TempAssets assets;
    std::unique_ptr<World> world;
};

TEST_F(FrameOrder, SystemsRunInTheTableOrder) {
    const std::vector<std::string> expected = {
        "audio", "physics",   "render",   "Animation",   "UI",           "UI drawing",
        "ads",   "analytics", "settings", "save notice", "played stage", "ad session"};
    EXPECT_EQ(world->systemNames(), expected);
}

TEST_F(FrameOrder, OneFrameRunsItsPhasesInOrder) {
    // A trigger area and a body already overlapping: the first physics step reports it.
    GameObject* area = CreateGameObject("Area");
    area->AddComponent<BoxCollider2D>()->SetIsTrigger(true);
    GameObject* body = CreateGameObject("Body");
    body->AddComponent<Rigidbody2D>()->SetGravityScale(0);
    body->AddComponent<CircleCollider2D>();
    auto* probe = body->AddComponent<PhaseProbe>();
    GameObject* doomed = CreateGameObject("Doomed");
    doomed->AddComponent<Doomed>();
    probe->doomed = doomed;

    Input::PointerDown({10, 10});  // queued: applied in the next frame's input step
    Display::RequestRender();
    world->Frame(0.02f);
    world->Frame(0.02f);

    const std::vector<std::string> expected = {
        "contact (press seen)@1",
        "start (press seen)@1",
        "update@1",
        "render@1",
        "destroyed@1",
        "next scene loaded@1",
        "update@2",
        "routine@2",
    };
    EXPECT_EQ(g_order, expected);
}

TEST_F(FrameOrder, RoutinesOfAFrameStillSeeObjectsItDestroys) {
    // The probe's routine sees the doomed object during the frame that destroys it.
    GameObject* body = CreateGameObject("Body");
    auto* probe = body->AddComponent<PhaseProbe>();
    GameObject* doomed = CreateGameObject("Doomed");
    doomed->AddComponent<Doomed>();
    world->Frame(0.02f);  // Start; the routine waits for the next frame
    probe->doomed = doomed;
    Destroy(doomed);
    world->Frame(0.02f);
    EXPECT_NE(std::find(g_order.begin(), g_order.end(), "routine (doomed still there)@2"),
              g_order.end());
    EXPECT_EQ(g_order.back(), "destroyed@2");
}

TEST_F(FrameOrder, HostsClampMeasuredTimeOnce) {
    struct Case {
        float measured, given;
    };
    for (Case c : {Case{0.016f, 0.016f}, Case{0.1f, 0.1f}, Case{2.5f, World::kMaxFrameTime},
                   Case{0.0f, 1.0f / 60.0f}, Case{-1.0f, 1.0f / 60.0f}})
        EXPECT_FLOAT_EQ(World::ClampFrameTime(c.measured), c.given) << c.measured;
    // The world itself steps exactly what it is given.
    world->Frame(0.5f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f);
}

}  // namespace
