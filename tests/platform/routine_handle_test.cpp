// Routine handles: stopping, awaiting, and awaiting another object's routine while either
// object is destroyed.
#include <gtest/gtest.h>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "support/temp_assets.h"

namespace {
std::vector<std::string> g_steps;

// Plays the part of the stage controller: a sequence that takes a while.
class Host : public Behaviour {
    SUNRISE_TYPE(Host)
  public:
    Routine Finale() {
        g_steps.push_back("finale begins");
        co_await Wait(1.0f);
        g_steps.push_back("finale shows the card");
        co_await Wait(1.0f);
        g_steps.push_back("finale ends");
    }
    Routine Blink() {
        for (int i = 0;; ++i) {
            g_steps.push_back("blink " + std::to_string(i));
            co_await NextFrame();
        }
    }
};
SUNRISE_DEFINE_TYPE(Host, Behaviour, )

// Plays the part of the ball: its own sequence awaits the host's.
class Guest : public Behaviour {
    SUNRISE_TYPE(Guest)
  public:
    Ref<Host> host;
    bool byHandle = false;
    Routine Arrive() {
        g_steps.push_back("guest waits");
        if (byHandle) {
            RoutineHandle h = host->StartRoutine(host->Finale());
            co_await h;
        } else {
            co_await host->Finale();
        }
        g_steps.push_back("guest carries on");
        co_await Wait(0.5f);
        g_steps.push_back("guest done");
    }
    Routine Short() {
        co_await Wait(0.1f);
        g_steps.push_back("short done");
    }
};
SUNRISE_DEFINE_TYPE(Guest, Behaviour, )

class Routines : public ::testing::Test {
  protected:
    void SetUp() override {
        g_steps.clear();
        Log::SetDestination("");
        world = std::make_unique<World>(assets.root());
        hostObj = CreateGameObject("Host");
        host = hostObj->AddComponent<Host>();
        guestObj = CreateGameObject("Guest");
        guest = guestObj->AddComponent<Guest>();
        guest->host = host;
    }
    void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) world->Frame(dt);
    }
    bool Saw(const std::string& step) const {
        return std::find(g_steps.begin(), g_steps.end(), step) != g_steps.end();
    }
    TempAssets assets;
    std::unique_ptr<World> world;
    GameObject* hostObj = nullptr;
    GameObject* guestObj = nullptr;
    Host* host = nullptr;
    Guest* guest = nullptr;
};

TEST_F(Routines, HandleStopsItsRoutineAndNothingElse) {
    RoutineHandle blink = host->StartRoutine(host->Blink());
    RoutineHandle finale = host->StartRoutine(host->Finale());
    ASSERT_TRUE(blink.running());
    Frames(2);
    blink.Stop();
    EXPECT_FALSE(blink.running());
    const size_t blinks = std::count_if(g_steps.begin(), g_steps.end(),
                                        [](auto& s) { return s.starts_with("blink"); });
    Frames(30);
    EXPECT_EQ(std::count_if(g_steps.begin(), g_steps.end(),
                            [](auto& s) { return s.starts_with("blink"); }),
              long(blinks));  // never resumed again
    EXPECT_TRUE(Saw("finale ends"));
    EXPECT_FALSE(finale.running());
    blink.Stop();  // stopping an ended routine is harmless
}

TEST_F(Routines, HandleOfARoutineThatEndedAtOnceOrCouldNotStartIsEmpty) {
    auto* idle = CreateGameObject("Idle");
    auto* g = idle->AddComponent<Guest>();
    idle->SetActive(false);
    EXPECT_FALSE(g->StartRoutine(g->Short()));  // an inactive object runs no routines
    idle->SetActive(true);
    RoutineHandle h = g->StartRoutine(g->Short());
    EXPECT_TRUE(h);
    Frames(2);
    EXPECT_FALSE(h);
    EXPECT_TRUE(Saw("short done"));
}

TEST_F(Routines, HandleOutlivesTheWorld) {
    RoutineHandle h = host->StartRoutine(host->Blink());
    ASSERT_TRUE(h.running());
    world.reset();
    EXPECT_FALSE(h.running());
    h.Stop();
}

// Awaiting the host's sequence, directly or through a handle; either object destroyed
// half-way.
struct AwaitCase {
    const char* name;
    bool byHandle;
    bool destroyHost;  // else the guest is destroyed
};

class AwaitingAnotherObject : public Routines, public ::testing::WithParamInterface<AwaitCase> {};

TEST_P(AwaitingAnotherObject, EitherSideMayBeDestroyedHalfWay) {
    const AwaitCase& c = GetParam();
    guest->byHandle = c.byHandle;
    guest->StartRoutine(guest->Arrive());
    Frames(12);  // 1.2 s: the card is shown, the finale still running
    ASSERT_TRUE(Saw("finale shows the card"));
    ASSERT_FALSE(Saw("guest carries on"));
    Destroy(c.destroyHost ? hostObj : guestObj);
    Frames(30);
    if (c.destroyHost) {
        // The host's code never runs after its end; the guest is told and carries on.
        EXPECT_FALSE(Saw("finale ends"));
        EXPECT_TRUE(Saw("guest carries on"));
        EXPECT_TRUE(Saw("guest done"));
    } else {
        // The host's sequence is its own: it finishes although the one awaiting it is gone.
        EXPECT_TRUE(Saw("finale ends"));
        EXPECT_FALSE(Saw("guest carries on"));
    }
    EXPECT_EQ(world->routineCount(), 0u);
}

TEST_P(AwaitingAnotherObject, BothAliveRunInOrder) {
    guest->byHandle = GetParam().byHandle;
    guest->StartRoutine(guest->Arrive());
    Frames(40);
    std::vector<std::string> expected = {"guest waits", "finale begins",    "finale shows the card",
                                         "finale ends", "guest carries on", "guest done"};
    EXPECT_EQ(g_steps, expected);
}

INSTANTIATE_TEST_SUITE_P(, AwaitingAnotherObject,
                         ::testing::Values(AwaitCase{"MemberHostDestroyed", false, true},
                                           AwaitCase{"MemberGuestDestroyed", false, false},
                                           AwaitCase{"HandleHostDestroyed", true, true},
                                           AwaitCase{"HandleGuestDestroyed", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
