// The frame keeps short lists of the components to start and to update: whatever a
// behaviour does to others during a frame, they start and update exactly when, and in the
// order, they would if every component were looked at; finding by tag follows every change.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "support/temp_assets.h"

namespace {
std::vector<std::string> g_log;

void Note(const GameObject* o, const char* what) {
    g_log.push_back(o->name + " " + what + "@" + std::to_string(Time::frameCount()));
}

// Logs its Start and every Update; runs `act` in the Update of frame `actFrame`.
class Logger : public Behaviour {
    SUNRISE_TYPE(Logger)
  public:
    long actFrame = -1;
    std::function<void()> act;
    void Start() override { Note(gameObject(), "start"); }
    void Update() override {
        Note(gameObject(), "update");
        if (act && Time::frameCount() == actFrame) act();
    }
};
SUNRISE_DEFINE_TYPE(Logger, Behaviour, )

// Its Update comes from Logger alone.
class InheritsUpdate : public Logger {
    SUNRISE_TYPE(InheritsUpdate)
};
SUNRISE_DEFINE_TYPE(InheritsUpdate, Logger, )

// Starts but has no Update at all.
class StartOnly : public Behaviour {
    SUNRISE_TYPE(StartOnly)
  public:
    void Start() override { Note(gameObject(), "start"); }
};
SUNRISE_DEFINE_TYPE(StartOnly, Behaviour, )

// Reuses the type entry of a class without Update and adds one of its own.
class UnlistedSubclass : public StartOnly {
  public:
    void Update() override { Note(gameObject(), "update"); }
};

class FrameLists : public ::testing::Test {
  protected:
    void SetUp() override {
        g_log.clear();
        Log::SetDestination("");
        assets.Write("Scenes/Empty.json", R"({"objects":[]})");
        world = std::make_unique<World>(assets.root());
        ASSERT_TRUE(world->LoadSceneNow("Empty"));
    }
    void TearDown() override { world.reset(); }
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) world->Frame(0.02f);
    }
    template <class T = Logger>
    T* Make(const std::string& name, GameObject* parent = nullptr) {
        GameObject* o = CreateGameObject(name);
        if (parent) o->transform().SetParent(&parent->transform(), false);
        return o->AddComponent<T>();
    }
    TempAssets assets;
    std::unique_ptr<World> world;
};

TEST_F(FrameLists, UpdatesReachOwnAndInheritedHooksInCreationOrder) {
    Make<Logger>("A");
    Make<StartOnly>("B");
    Make<InheritsUpdate>("C");
    Make<UnlistedSubclass>("D");
    Make<Logger>("E");
    Run(2);
    const std::vector<std::string> expected = {
        "A start@1",  "B start@1",  "C start@1",  "D start@1",  "E start@1",
        "A update@1", "C update@1", "D update@1", "E update@1", "A update@2",
        "C update@2", "D update@2", "E update@2",
    };
    EXPECT_EQ(g_log, expected);
}

// Logger "A" acts on "B" (made after it, or before it) in its Update of frame 2.
TEST_F(FrameLists, ChangesMadeDuringAnUpdateTakeEffectAsForEveryComponent) {
    struct Case {
        const char* name;
        bool targetFirst;  // B made before A, so B's Update of frame 2 already ran
        void (*act)(Logger& b);
        std::vector<std::string> expected;  // the lines of B's object, frames 2 to 4
    };
    const Case cases[] = {
        {"disabled", false, [](Logger& b) { b.SetEnabled(false); }, {}},
        {"disabled and enabled again",
         false,
         [](Logger& b) {
             b.SetEnabled(false);
             b.SetEnabled(true);
         },
         {"B update@2", "B update@3", "B update@4"}},
        {"object deactivated", false, [](Logger& b) { b.gameObject()->SetActive(false); }, {}},
        {"destroyed", false, [](Logger& b) { Destroy(b.gameObject()); }, {"B update@2"}},
        {"destroyed, made first", true, [](Logger& b) { Destroy(b.gameObject()); }, {"B update@2"}},
        {"given a second logger",
         false,
         [](Logger& b) { b.gameObject()->AddComponent<Logger>(); },
         {"B update@2", "B start@3", "B update@3", "B update@3", "B update@4", "B update@4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        Logger* b = c.targetFirst ? Make("B") : nullptr;
        Logger* a = Make("A");
        if (!b) b = Make("B");
        a->actFrame = 2;
        a->act = [b, &c] { c.act(*b); };
        Run(1);
        g_log.clear();
        Run(3);
        std::vector<std::string> seen;
        for (auto& line : g_log)
            if (line.rfind("B ", 0) == 0) seen.push_back(line);
        EXPECT_EQ(seen, c.expected);
    }
}

TEST_F(FrameLists, ComponentsWaitingInInactiveObjectsStartWhenShownInOrder) {
    // Hidden children never started; shown by an Update, they start in the next frame in
    // creation order, before a component added in that same Update.
    Logger* root = Make("Root");
    GameObject* box = CreateGameObject("Box");
    Make<StartOnly>("Early", box);
    Make<Logger>("Late", box);
    box->SetActive(false);
    Run(2);
    root->actFrame = 3;
    root->act = [&] {
        box->SetActive(true);
        Make<StartOnly>("New");
    };
    Run(2);
    const std::vector<std::string> expected = {
        "Root start@1", "Root update@1", "Root update@2", "Root update@3", "Early start@4",
        "Late start@4", "New start@4",   "Root update@4", "Late update@4",
    };
    EXPECT_EQ(g_log, expected);
}

// Enables the given components from its Start.
class Enabler : public Logger {
  public:
    std::vector<Logger*> others;
    void Start() override {
        for (Logger* o : others) o->SetEnabled(true);
        Note(gameObject(), "start");
    }
};

TEST_F(FrameLists, EnablingDuringStartReachesLaterComponentsInTheSamePass) {
    // All three wait through frame 1 (two disabled, one hidden). Once the enabler is shown
    // its Start enables the others: as in a walk over every component, the one made after
    // it starts in the same pass, the one made before it (passed already) in the next frame.
    Logger* before = Make("Before");
    before->SetEnabled(false);
    auto* enabler = Make<Enabler>("Enabler");
    enabler->gameObject()->SetActive(false);
    Logger* after = Make("After");
    after->SetEnabled(false);
    enabler->others = {before, after};
    Run(1);
    EXPECT_TRUE(g_log.empty());
    enabler->gameObject()->SetActive(true);
    Run(2);
    const std::vector<std::string> expected = {
        "Enabler start@2", "After start@2",   "Enabler update@2", "After update@2",
        "Before start@3",  "Before update@3", "Enabler update@3", "After update@3",
    };
    EXPECT_EQ(g_log, expected);
}

TEST_F(FrameLists, EnablingEarlierOnesDuringStartWaitsForTheNextFrame) {
    // "First" and "Second" waited since frame 1; "Passed" is looked at in frame 2 just before
    // the enabler. All three are made before the enabler, so all start in frame 3.
    Logger* first = Make("First");
    Logger* second = Make("Second");
    first->SetEnabled(false);
    second->SetEnabled(false);
    Run(1);
    Logger* passed = Make("Passed");
    passed->SetEnabled(false);
    auto* enabler = Make<Enabler>("Enabler");
    enabler->others = {first, second, passed};
    Run(2);
    const std::vector<std::string> expected = {
        "Enabler start@2", "Enabler update@2", "First start@3",
        "Second start@3",  "Passed start@3",   "First update@3",
        "Second update@3", "Passed update@3",  "Enabler update@3",
    };
    EXPECT_EQ(g_log, expected);
}

TEST_F(FrameLists, ManyDestroyedLeaveTheRestUpdatingInOrder) {
    std::vector<Logger*> all;
    for (int i = 0; i < 300; ++i) all.push_back(Make(std::to_string(i)));
    Run(1);
    for (int i = 0; i < 300; ++i)
        if (i % 3) Destroy(all[i]->gameObject());
    Run(1);  // destroyed at the end: the lists are compacted
    g_log.clear();
    Run(1);
    std::vector<std::string> expected;
    for (int i = 0; i < 300; i += 3) expected.push_back(std::to_string(i).append(" update@3"));
    EXPECT_EQ(g_log, expected);
}

TEST_F(FrameLists, FindingByTagFollowsTagsActivityAndDestruction) {
    GameObject* sun = CreateGameObject("Sun");
    GameObject* other = CreateGameObject("Other");
    GameObject* copy = CreateGameObject("Copy");
    EXPECT_EQ(FindWithTag("Ball"), nullptr);
    sun->tag = "Ball";  // a write alone, nothing else changes
    EXPECT_EQ(FindWithTag("Ball"), sun);
    other->tag = std::string("Ball");
    copy->tag = sun->tag;
    EXPECT_EQ(FindGameObjectsWithTag("Ball"), (std::vector<GameObject*>{sun, other, copy}));
    sun->SetActive(false);
    EXPECT_EQ(FindWithTag("Ball"), other);
    Destroy(other);
    copy->tag = "Untagged";
    Run(1);
    EXPECT_EQ(FindWithTag("Ball"), nullptr);
    sun->SetActive(true);
    EXPECT_EQ(FindWithTag("Ball"), sun);
    EXPECT_TRUE(sun->CompareTag("Ball"));
    EXPECT_EQ(sun->tag, "Ball");
}

}  // namespace
