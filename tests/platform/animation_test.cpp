// Animators on real controller files: triggers consumed once, bool and integer transitions,
// exit times, keyframe poses, clip events at their time, and bad files.
#include "platform/animation/animation.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"
#include "platform/ui/ui.h"
#include "support/temp_assets.h"

namespace {

class Thrower : public Behaviour {
    SUNRISE_TYPE(Thrower)
  public:
    std::vector<float> throwsAt;  // the animator's state time at each release
    int32_t lastArg = 0;
    void Throwed() {
        auto* a = gameObject()->GetComponent<Animator>();
        throwsAt.push_back(a ? a->stateTime() : -1);
    }
    void Mark(int32_t n) { lastArg = n; }
};
SUNRISE_DEFINE_TYPE(Thrower, Behaviour,
                    .Method("Throwed", &Thrower::Throwed).Method("Mark", &Thrower::Mark))

// The villain: idles (arm swinging, looping), throws on "throw" (release at 0.25 s of a 0.5 s
// clip, then back to idle at its end), fails from any state while "Failed" is set, and shows
// a mood by the integer "num".
const char* kVillain = R"({
  "parameters": [{"name": "throw", "type": "trigger"}, {"name": "Failed", "type": "bool"},
                 {"name": "num", "type": "int", "default": 0}, {"name": "speed", "type": "float", "default": 1.5}],
  "clips": {
    "idle": {"length": 1, "loop": true, "tracks": [
      {"path": "Arm", "property": "rotation", "keys": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}]},
    "throw": {"length": 0.5, "events": [{"time": 0.25, "method": "Throwed"}], "tracks": [
      {"property": "position", "keys": [{"time": 0, "value": [0, 0]}, {"time": 0.5, "value": [0, 1]}]},
      {"path": "Arm", "property": "scale", "keys": [{"time": 0, "value": 1}, {"time": 0.5, "value": 2}]}]},
    "fail": {"length": 0.2, "events": [{"time": 0, "method": "Mark", "arg": 7}], "tracks": [
      {"path": "Arm", "property": "active", "keys": [{"time": 0, "value": false}]}]},
    "happy": {"length": 0.3}, "sad": {"length": 0.3}
  },
  "states": [{"name": "Idle", "clip": "idle"}, {"name": "Throw", "clip": "throw"}, {"name": "Fail", "clip": "fail"},
             {"name": "Happy", "clip": "happy"}, {"name": "Sad", "clip": "sad"}],
  "transitions": [
    {"from": "any", "to": "Fail", "conditions": [{"parameter": "Failed"}]},
    {"from": "Fail", "to": "Idle", "conditions": [{"parameter": "Failed", "mode": "ifNot"}]},
    {"from": "Idle", "to": "Throw", "conditions": [{"parameter": "throw"}]},
    {"from": "Throw", "to": "Idle", "exitTime": 1},
    {"from": "Idle", "to": "Happy", "conditions": [{"parameter": "num", "mode": "equals", "value": 1}]},
    {"from": "Idle", "to": "Sad", "conditions": [{"parameter": "num", "mode": "greater", "value": 1}]},
    {"from": "Happy", "to": "Idle", "conditions": [{"parameter": "num", "mode": "notEquals", "value": 1}]},
    {"from": "Sad", "to": "Idle", "conditions": [{"parameter": "num", "mode": "less", "value": 2}]}
  ]
})";

constexpr float kDt = 0.0625f;  // exact in binary: clip times land on frames

class AnimatorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        assets.Write("Anim/Villain.json", kVillain);
        world = std::make_unique<World>(assets.root());
        villain = CreateGameObject("Villain");
        CreateGameObject("Arm", &villain->transform());
        thrower = villain->AddComponent<Thrower>();
        anim = Make(villain, "Anim/Villain");
    }
    void TearDown() override { world.reset(); }
    Animator* Make(GameObject* obj, const std::string& controller) {
        auto* a = obj->AddComponent<Animator>();
        a->controller = controller;
        return a;
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) world->Frame(kDt);
    }
    GameObject* arm() { return villain->transform().Find("Arm")->gameObject(); }

    TempAssets assets;
    std::unique_ptr<World> world;
    GameObject* villain = nullptr;
    Thrower* thrower = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, ATriggerIsConsumedOnceAndSettingItAgainBeforeThatAddsNothing) {
    Frame();
    EXPECT_EQ(anim->currentState(), "Idle");
    anim->SetTrigger("throw");
    anim->SetTrigger("throw");
    Frame();
    EXPECT_EQ(anim->currentState(), "Throw");
    EXPECT_FALSE(anim->IsTriggerSet("throw"));
    // Set every frame during the throw: it waits, unconsumed, for the return to Idle...
    for (int i = 0; i < 6; ++i) {
        anim->SetTrigger("throw");
        Frame();
    }
    EXPECT_TRUE(anim->IsTriggerSet("throw"));
    EXPECT_EQ(thrower->throwsAt.size(), 1u);
    // ...and starts exactly one more throw.
    Frame(4);
    EXPECT_EQ(anim->currentState(), "Throw");
    EXPECT_FALSE(anim->IsTriggerSet("throw"));
    Frame(20);
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(thrower->throwsAt.size(), 2u);
}

TEST_F(AnimatorTest, AnEventCallsItsMethodWhenTheClipReachesItsTime) {
    Frame();
    anim->SetTrigger("throw");
    Frame();  // enters Throw at time 0
    ASSERT_EQ(anim->currentState(), "Throw");
    Frame(3);  // 0.1875 s
    EXPECT_TRUE(thrower->throwsAt.empty());
    EXPECT_NEAR(villain->transform().localPosition().y, 0.375f, 1e-4f);
    Frame();  // 0.25 s
    ASSERT_EQ(thrower->throwsAt.size(), 1u);
    EXPECT_NEAR(thrower->throwsAt[0], 0.25f, 1e-4f);
    EXPECT_NEAR(arm()->transform().localScale().x, 1.5f, 1e-4f);
    // Scaled time: the clip holds while the game is paused.
    world->timeScale = 0;
    Frame(10);
    EXPECT_NEAR(anim->stateTime(), 0.25f, 1e-4f);
    world->timeScale = 1;
    Frame(4);  // the end: back to Idle, the pose of the throw's last key kept on the body
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(thrower->throwsAt.size(), 1u);
    EXPECT_NEAR(villain->transform().localPosition().y, 1.0f, 1e-4f);
}

TEST_F(AnimatorTest, BoolAndIntegerParametersDriveTransitions) {
    const struct {
        const char* name;
        void (*set)(Animator&);
        const char* state;
    } cases[] = {
        {"num 1 is happy", [](Animator& a) { a.SetInteger("num", 1); }, "Happy"},
        {"num above 1 is sad", [](Animator& a) { a.SetInteger("num", 3); }, "Sad"},
        {"num 0 stays idle", [](Animator& a) { a.SetInteger("num", 0); }, "Idle"},
        {"Failed wins from any state",
         [](Animator& a) {
             a.SetInteger("num", 1);
             a.SetBool("Failed", true);
         },
         "Fail"},
        {"Failed false stays idle", [](Animator& a) { a.SetBool("Failed", false); }, "Idle"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        anim->Play("Idle");
        anim->SetInteger("num", 0);
        anim->SetBool("Failed", false);
        Frame();
        c.set(*anim);
        Frame(2);
        EXPECT_EQ(anim->currentState(), c.state);
    }
    // In Fail: the any-state transition does not restart it every frame, the clip hid the arm
    // and its event passed its argument; clearing the bool goes back to Idle.
    anim->SetBool("Failed", true);
    Frame(10);
    EXPECT_EQ(anim->currentState(), "Fail");
    EXPECT_GT(anim->stateTime(), 0.3f);
    EXPECT_FALSE(arm()->activeSelf());
    EXPECT_EQ(thrower->lastArg, 7);
    EXPECT_TRUE(anim->GetBool("Failed"));
    anim->SetBool("Failed", false);
    Frame();
    EXPECT_EQ(anim->currentState(), "Idle");
    // Going back from a mood when the integer changes.
    anim->SetInteger("num", 1);
    Frame();
    EXPECT_EQ(anim->currentState(), "Happy");
    anim->SetInteger("num", 0);
    Frame();
    EXPECT_EQ(anim->currentState(), "Idle");
    EXPECT_EQ(anim->GetInteger("num"), 0);
    EXPECT_FLOAT_EQ(anim->GetFloat("speed"), 1.5f);
}

TEST_F(AnimatorTest, LoopingClipsWrapAndPosesInterpolate) {
    Frame(20);  // Idle since the first frame: 1.25 s, a quarter into the second loop
    EXPECT_NEAR(anim->stateTime(), 1.25f, 1e-4f);
    EXPECT_NEAR(arm()->transform().localEulerAngles().z, 22.5f, 1e-3f);
}

TEST_F(AnimatorTest, MisuseGivesOneErrorLineEach) {
    Frame();
    for (int i = 0; i < 3; ++i) {
        anim->SetTrigger("thorw");
        anim->SetBool("num", true);  // an int parameter
        EXPECT_FALSE(anim->Play("Dance"));
    }
    EXPECT_EQ(Log::Recent().size(), 3u);
    EXPECT_TRUE(Log::Contains("\"thorw\""));
    EXPECT_TRUE(Log::Contains("Play(\"Dance\")"));
    EXPECT_EQ(anim->currentState(), "Idle");
    // An event nobody answers is reported once, however often it passes.
    assets.Write("Anim/Deaf.json", R"({"clips": {"c": {"length": 0.1, "loop": true,
        "events": [{"time": 0.05, "method": "Nobody"}]}}, "states": [{"name": "S", "clip": "c"}]})");
    Log::ClearRecent();
    Make(CreateGameObject("Deaf"), "Anim/Deaf");
    Frame(10);
    EXPECT_EQ(Log::Recent().size(), 1u);
    EXPECT_TRUE(Log::Contains("\"Nobody\""));
}

TEST_F(AnimatorTest, ABadControllerFileGivesOneErrorLineNamingFileAndPath) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"{\"states\": [", "Anim/Bad.json: /: not valid JSON"},
        {R"({"states": []})", "Anim/Bad.json: /states: expected a non-empty array"},
        {R"({"states": [{"name": "A", "clip": "missing"}]})",
         "Anim/Bad.json: /states/0/clip: no clip \"missing\""},
        {R"({"parameters": [{"name": "go", "type": "trigger"}], "states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "og"}]}]})",
         "Anim/Bad.json: /transitions/0/conditions/0/parameter: no parameter \"og\""},
        {R"({"parameters": [{"name": "n", "type": "int"}], "states": [{"name": "A"}],
            "transitions": [{"from": "A", "to": "A", "conditions": [{"parameter": "n", "mode": "if"}]}]})",
         "/transitions/0/conditions/0/mode: mode \"if\" does not apply"},
        {R"({"clips": {"c": {"tracks": [{"property": "colour", "keys": [{"time": 0, "value": "#12"}]}]}},
            "states": [{"name": "A", "clip": "c"}]})",
         "Anim/Bad.json: /clips/c/tracks/0/keys/0/value: expected \"#RRGGBB\""},
        {R"({"clips": {"c": {"tracks": [{"property": "wobble", "keys": [{"time": 0, "value": 1}]}]}},
            "states": [{"name": "A", "clip": "c"}]})",
         "/clips/c/tracks/0/property: unknown property \"wobble\""},
        {R"({"states": [{"name": "A"}, {"name": "B"}], "transitions": [{"from": "A", "to": "B"}]})",
         "/transitions/0: a transition needs conditions or an exit time"},
        {R"({"states": [{"name": "A", "speed": 1e400}]})",
         "Anim/Bad.json: /: not valid JSON (number overflow"},
        {"{\"clips\": {\"c\": {\"tracks\": "
         "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
         "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
         "[[[[]}}}",
         "Anim/Bad.json: /: not valid JSON (nested deeper than 100 levels)"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.text);
        Animation::ClearCache();
        assets.Write("Anim/Bad.json", c.text);
        Log::ClearRecent();
        auto* a = Make(CreateGameObject("A"), "Anim/Bad");
        auto* b = Make(CreateGameObject("B"), "Anim/Bad");
        a->SetTrigger("go");
        Frame(2);
        ASSERT_EQ(Log::Recent().size(), 1u);  // one line, however many animators use the file
        EXPECT_NE(Log::Recent()[0].find(c.expected), std::string::npos) << Log::Recent()[0];
        EXPECT_FALSE(a->hasController());
        EXPECT_FALSE(b->hasController());
        EXPECT_EQ(a->currentState(), "");
    }
    Log::ClearRecent();
    auto* m = Make(CreateGameObject("M"), "Anim/Missing");
    Frame();
    ASSERT_EQ(Log::Recent().size(), 1u);
    EXPECT_NE(Log::Recent()[0].find("Anim/Missing.json: not found"), std::string::npos)
        << Log::Recent()[0];
    EXPECT_FALSE(m->hasController());
}

TEST_F(AnimatorTest, AControllerSetInASceneFilePlaysFromTheFirstFrame) {
    assets.Write("Scenes/Stage.json", R"({"objects": [{"name": "Pipe", "children": [
        {"name": "Villain", "components": [{"type": "Thrower"}, {"type": "Animator", "controller": "Anim/Villain"}],
         "children": [{"name": "Arm"}]}]}]})");
    ASSERT_TRUE(world->LoadSceneNow("Stage"));
    Animator* a = FindObject("Pipe/Villain")->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    Frame();
    EXPECT_TRUE(a->hasController());
    EXPECT_EQ(a->currentState(), "Idle");
    a->SetTrigger("throw");
    Frame(6);
    EXPECT_EQ(FindObject("Pipe/Villain")->GetComponent<Thrower>()->throwsAt.size(), 1u);
    EXPECT_TRUE(Log::Recent().empty()) << Log::Recent().front();
}

TEST_F(AnimatorTest, SpriteAndColourKeysReachSpriteRenderersAndImages) {
    const char* svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20"><rect width="20" height="20" fill="#fff"/></svg>)";
    assets.Write("Sprites/Open.svg", svg);
    assets.Write("Sprites/Shut.svg", svg);
    assets.Write("Anim/Blink.json", R"({"clips": {"blink": {"length": 1, "loop": true, "tracks": [
        {"path": "Eye", "property": "sprite", "keys": [{"time": 0, "value": "Sprites/Open"}, {"time": 0.5, "value": "Sprites/Shut"}]},
        {"path": "Eye", "property": "colour", "keys": [{"time": 0, "value": [1, 1, 1, 1]}, {"time": 1, "value": [1, 0, 0, 0]}]},
        {"path": "Icon", "property": "colour", "keys": [{"time": 0, "value": "#000000"}, {"time": 1, "value": "#FFFFFF"}]}]}},
      "states": [{"name": "Blink", "clip": "blink"}]})");
    GameObject* face = CreateGameObject("Face");
    auto* eye = CreateGameObject("Eye", &face->transform())->AddComponent<SpriteRenderer>();
    auto* icon = CreateGameObject("Icon", &face->transform())->AddComponent<Image>();
    auto* a = Make(face, "Anim/Blink");
    Frame(4);  // 0.25 s
    ASSERT_TRUE(eye->sprite);
    EXPECT_EQ(eye->sprite->path, "Sprites/Open");
    EXPECT_NEAR(eye->color.g, 0.75f, 1e-4f);
    EXPECT_NEAR(eye->color.a, 0.75f, 1e-4f);
    EXPECT_NEAR(icon->color.r, 0.25f, 1e-4f);
    Frame(4);  // 0.5 s: the sprite steps
    ASSERT_TRUE(eye->sprite);
    EXPECT_EQ(eye->sprite->path, "Sprites/Shut");
    Frame(8);  // wrapped to 0
    EXPECT_EQ(eye->sprite->path, "Sprites/Open");
    EXPECT_EQ(a->currentState(), "Blink");
    EXPECT_TRUE(Log::Recent().empty()) << Log::Recent().front();
}

}  // namespace
