// The scene model: frame order, lifecycle, destruction, handles, routines, templates,
// scenes and bad files.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "support/temp_assets.h"

namespace {
std::vector<std::string> g_events;

class Probe : public Behaviour {
    SUNRISE_TYPE(Probe)
  public:
    std::string label = "probe";
    int32_t count = 0;
    Ref<GameObject> other;
    void Awake() override { g_events.push_back(label + ":Awake"); }
    void Start() override {
        g_events.push_back(label + ":Start@" + std::to_string(Time::frameCount()));
    }
    void Update() override {
        g_events.push_back(label + ":Update@" + std::to_string(Time::frameCount()));
    }
    void OnDestroy() override { g_events.push_back(label + ":OnDestroy"); }
    void Poke() { ++count; }
};
SUNRISE_DEFINE_TYPE(Probe, Behaviour,
                    .Field("label", &Probe::label)
                        .Field("count", &Probe::count)
                        .Field("other", &Probe::other)
                        .Method("Poke", &Probe::Poke))

class Timer : public Behaviour {
    SUNRISE_TYPE(Timer)
  public:
    std::vector<double> marks;
    bool finished = false;
    Routine Sequence() {
        co_await Wait(1.0f);
        marks.push_back(Time::time());
        co_await NextFrame();
        marks.push_back(Time::time());
        co_await Inner();
        marks.push_back(Time::time());
        finished = true;
    }
    Routine Inner() {
        co_await Wait(0.5f);
        marks.push_back(Time::time());
    }
};
SUNRISE_DEFINE_TYPE(Timer, Behaviour, )

// A behaviour with a field called "type", like the gimmicks' kind.
class Kinded : public Behaviour {
    SUNRISE_TYPE(Kinded)
  public:
    int32_t type = 0;
    int32_t level = 0;
};
SUNRISE_DEFINE_TYPE(Kinded, Behaviour, .Field("type", &Kinded::type).Field("level", &Kinded::level))

class SceneModel : public ::testing::Test {
  protected:
    void SetUp() override {
        g_events.clear();
        Log::SetDestination("");
        Log::ClearRecent();
        assets.Write("Scenes/A.json",
                     R"({"objects":[{"name":"Keeper","components":[{"type":"Probe","label":"a"}]},
            {"name":"Root","children":[{"name":"Child","position":[1,2,0]}]}]})");
        assets.Write(
            "Scenes/B.json",
            R"({"objects":[{"name":"OnlyB","components":[{"type":"Probe","label":"b"}]}]})");
        assets.Write(
            "Things/Pair.json",
            R"({"name":"Pair","components":[{"type":"Probe","label":"pair","other":"Leaf/Tip"}],
            "children":[{"name":"Leaf","children":[{"name":"Tip","tag":"Goal"}]}]})");
        world = std::make_unique<World>(assets.root());
    }
    void TearDown() override { world.reset(); }
    TempAssets assets;
    std::unique_ptr<World> world;
};

class Spawner : public Behaviour {
    SUNRISE_TYPE(Spawner)
  public:
    void Update() override {
        if (Time::frameCount() != 2) return;
        auto* o = CreateGameObject("Spawned");
        o->AddComponent<Probe>()->label = "late";  // Awake ran at once, with the default label
    }
};
SUNRISE_DEFINE_TYPE(Spawner, Behaviour, )

TEST_F(SceneModel, ObjectsCreatedDuringAFrameStartOnTheNext) {
    ASSERT_TRUE(world->LoadSceneNow("A"));
    CreateGameObject("S")->AddComponent<Spawner>();
    for (int i = 0; i < 3; ++i) world->Frame(0.02f);
    std::vector<std::string> expected = {"a:Awake",    "a:Start@1",    "a:Update@1",
                                         "a:Update@2", "probe:Awake",  "late:Start@3",
                                         "a:Update@3", "late:Update@3"};
    EXPECT_EQ(g_events, expected);
}

TEST_F(SceneModel, DestroyTakesEffectAtEndOfFrameAndHandlesGoUnset) {
    ASSERT_TRUE(world->LoadSceneNow("A"));
    GameObject* keeper = FindObject("Keeper");
    ASSERT_NE(keeper, nullptr);
    Ref<GameObject> handle(keeper);
    Ref<Probe> probe(keeper->GetComponent<Probe>());
    Destroy(keeper);
    EXPECT_TRUE(handle);  // still there until the frame ends
    world->Frame(0.02f);
    EXPECT_FALSE(handle);
    EXPECT_FALSE(probe);
    EXPECT_EQ(FindObject("Keeper"), nullptr);
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "a:OnDestroy"), g_events.end());
}

TEST_F(SceneModel, DelayedDestroyCountsScaledTime) {
    ASSERT_TRUE(world->LoadSceneNow("A"));
    Ref<GameObject> root(FindObject("Root"));
    Destroy(root.get(), 0.1f);
    world->timeScale = 0;  // paused: no time passes
    for (int i = 0; i < 20; ++i) world->Frame(0.02f);
    EXPECT_TRUE(root);
    world->timeScale = 1;
    for (int i = 0; i < 4; ++i) world->Frame(0.02f);
    EXPECT_TRUE(root);
    world->Frame(0.02f);
    EXPECT_FALSE(root);
}

TEST_F(SceneModel, RoutinesFollowScaledTimeAcrossUnevenFramesAndPause) {
    auto* obj = CreateGameObject("T");
    auto* t = obj->AddComponent<Timer>();
    t->StartRoutine(t->Sequence());
    const float frames[] = {0.3f, 0.05f, 0.6f, 0.1f};  // 1.05 s after four frames
    for (float f : frames) world->Frame(f);
    ASSERT_EQ(t->marks.size(), 1u);
    EXPECT_NEAR(t->marks[0], 1.05, 1e-6);
    world->timeScale = 0;
    world->Frame(0.5f);  // a wait for the next frame still ends while paused
    ASSERT_EQ(t->marks.size(), 2u);
    for (int i = 0; i < 10; ++i) world->Frame(0.5f);  // paused: the nested wait holds
    EXPECT_EQ(t->marks.size(), 2u);
    world->timeScale = 1;
    world->Frame(0.25f);
    world->Frame(0.25f);
    ASSERT_EQ(t->marks.size(), 4u);  // nested routine and the rest of the outer one
    EXPECT_NEAR(t->marks[2], 1.55, 1e-6);
    EXPECT_TRUE(t->finished);
}

TEST_F(SceneModel, DeactivatingOrDestroyingTheOwnerEndsItsRoutines) {
    auto* a = CreateGameObject("A");
    auto* ta = a->AddComponent<Timer>();
    ta->StartRoutine(ta->Sequence());
    auto* b = CreateGameObject("B");
    auto* tb = b->AddComponent<Timer>();
    tb->StartRoutine(tb->Sequence());
    world->Frame(0.5f);
    a->SetActive(false);
    Destroy(b);
    world->Frame(0.6f);  // b is still there during this frame and may resume once
    world->Frame(0.02f);
    EXPECT_EQ(world->routineCount(), 0u);
    a->SetActive(true);  // a deactivated routine does not come back
    for (int i = 0; i < 5; ++i) world->Frame(1.f);
    EXPECT_TRUE(ta->marks.empty());
}

TEST_F(SceneModel, InactiveObjectsGetNoFrameCallsAndAreNotFound) {
    ASSERT_TRUE(world->LoadSceneNow("A"));
    GameObject* keeper = FindObject("Keeper");
    EXPECT_EQ(FindObjectsOfType<Probe>().size(), 1u);
    keeper->SetActive(false);
    EXPECT_TRUE(FindObjectsOfType<Probe>().empty());
    g_events.clear();
    world->Frame(0.02f);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(SceneModel, TemplateCopyResolvesItsOwnReferences) {
    ASSERT_TRUE(world->LoadSceneNow("A"));
    GameObject* copy1 =
        Instantiate(TemplateRef("Things/Pair"), Vector3{3, 4, 0}, Quaternion::Euler(0, 0, 90));
    GameObject* copy2 = Instantiate(TemplateRef("Things/Pair"));
    ASSERT_NE(copy1, nullptr);
    auto* p1 = copy1->GetComponent<Probe>();
    auto* p2 = copy2->GetComponent<Probe>();
    EXPECT_EQ(p1->other.get(), copy1->transform().Find("Leaf/Tip")->gameObject());
    EXPECT_EQ(p2->other.get(), copy2->transform().Find("Leaf/Tip")->gameObject());
    EXPECT_EQ(copy1->transform().position(), (Vector3{3, 4, 0}));
    EXPECT_NEAR(copy1->transform().eulerAngles().z, 90, 1e-3);
    EXPECT_EQ(FindGameObjectsWithTag("Goal").size(), 2u);
    // Awake at once, Start on the next frame.
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), "pair:Awake"), g_events.end());
    EXPECT_FALSE(p1->started());
    world->Frame(0.02f);
    EXPECT_TRUE(p1->started());
}

TEST_F(SceneModel, SingleLoadReplacesScenesAdditiveKeepsThemAndKeptObjectsSurvive) {
    ASSERT_TRUE(world->LoadSceneNow("A"));
    DontDestroyOnLoad(FindObject("Keeper"));
    SceneManager::LoadScene("B", LoadSceneMode::Additive);
    EXPECT_EQ(SceneManager::sceneCount(), 1);  // takes effect at the end of the frame
    world->Frame(0.02f);
    EXPECT_EQ(SceneManager::sceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "A");
    EXPECT_NE(FindObject("OnlyB"), nullptr);
    SceneManager::LoadScene("B");
    world->Frame(0.02f);
    EXPECT_EQ(SceneManager::sceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "B");
    EXPECT_EQ(FindObject("Root"), nullptr);
    EXPECT_NE(FindObject("Keeper"), nullptr);
}

// Each load reads the file again: one changed between loads (or broken since) loads as it
// is now, and changing it back loads the first text again.
TEST_F(SceneModel, ReloadingASceneReadsItsFileAsItIsNow) {
    struct Step {
        const char* text;
        bool loads;
        const char* present;
    } steps[] = {
        {R"({"objects":[{"name":"First"}]})", true, "First"},
        {R"({"objects":[{"name":"First"}]})", true, "First"},
        {R"({"objects":[{"name":"Second"}]})", true, "Second"},
        {R"({"objects":[{"name":"Second"})", false, nullptr},
        {R"({"objects":[{"name":"First"}]})", true, "First"},
    };
    for (auto& s : steps) {
        assets.Write("Scenes/Changing.json", s.text);
        Log::ClearRecent();
        EXPECT_EQ(world->LoadSceneNow("Changing"), s.loads) << s.text;
        if (!s.present) {
            EXPECT_EQ(Log::Recent().size(), 1u) << s.text;
            continue;
        }
        EXPECT_NE(FindObject(s.present), nullptr) << s.text;
        EXPECT_EQ(FindObject(std::string(s.present) == "First" ? "Second" : "First"), nullptr);
    }
}

TEST_F(SceneModel, ReparentingKeepsWorldOrLocalPlacement) {
    auto* parent = CreateGameObject("P");
    parent->transform().SetPosition({2, 0, 0});
    parent->transform().SetEulerAngles({0, 0, 90});
    parent->transform().SetLocalScale({2, 2, 1});
    auto* child = CreateGameObject("C");
    child->transform().SetPosition({2, 2, 0});
    child->transform().SetParent(&parent->transform(), true);
    EXPECT_NEAR(child->transform().position().x, 2, 1e-5);
    EXPECT_NEAR(child->transform().position().y, 2, 1e-5);
    EXPECT_NEAR(child->transform().localPosition().x, 1, 1e-5);  // (0,2) rotated back, halved
    auto* other = CreateGameObject("O");
    other->transform().SetLocalPosition({1, 0, 0});
    other->transform().SetParent(&parent->transform(), false);
    EXPECT_NEAR(other->transform().position().x, 2, 1e-5);
    EXPECT_NEAR(other->transform().position().y, 2, 1e-5);
    // Mirroring: y rotation of 180 degrees or a negative x scale.
    auto* m = CreateGameObject("M");
    EXPECT_FALSE(m->transform().IsMirrored());
    m->transform().SetEulerAngles({0, 180, 0});
    EXPECT_TRUE(m->transform().IsMirrored());
    EXPECT_NEAR(m->transform().eulerAngles().y, 180, 1e-3);
    m->transform().SetEulerAngles({0, 0, -90});
    EXPECT_NEAR(m->transform().eulerAngles().z, 270, 1e-3);  // normalised to 0..360
}

TEST_F(SceneModel, MethodsAndFieldsByName) {
    auto* obj = CreateGameObject("X");
    auto* p = obj->AddComponent<Probe>();
    EXPECT_TRUE(Reflection::SendMessage(*obj, "Poke"));
    EXPECT_FALSE(Reflection::SendMessage(*obj, "NoSuchMethod"));
    EXPECT_EQ(p->count, 1);
    ASSERT_NE(Reflection::FindType("Probe"), nullptr);
    EXPECT_NE(Reflection::FindType("Probe")->FindField("label"), nullptr);
}

TEST_F(SceneModel, AFieldCalledTypeIsSetThroughTheFieldsObject) {
    assets.Write(
        "Scenes/K.json",
        R"({"objects":[{"name":"k","components":[{"type":"Kinded","level":2,"fields":{"type":7}}]},
        {"template":"Things/K","name":"k2","overrides":{"Kinded":{"fields":{"type":9,"level":4}}}}]})");
    assets.Write("Things/K.json",
                 R"({"name":"K","components":[{"type":"Kinded","fields":{"type":3}}]})");
    ASSERT_TRUE(world->LoadSceneNow("K")) << (Log::Recent().empty() ? "" : Log::Recent().back());
    auto* k = FindObject("k")->GetComponent<Kinded>();
    EXPECT_EQ(k->type, 7);
    EXPECT_EQ(k->level, 2);
    auto* k2 = FindObject("k2")->GetComponent<Kinded>();
    EXPECT_EQ(k2->type, 9);
    EXPECT_EQ(k2->level, 4);
}

struct BadFile {
    const char* name;
    const char* text;
    const char* expectedInLine;
};

TEST_F(SceneModel, BadFilesGiveOneErrorLineNamingFileAndPath) {
    const BadFile cases[] = {
        {"Broken", "{\"objects\": [", "Scenes/Broken.json: /:"},
        {"UnknownType", R"({"objects":[{"name":"x","components":[{"type":"Nope"}]}]})",
         "Scenes/UnknownType.json: /objects/0/components/0/type: unknown component type \"Nope\""},
        {"UnknownField", R"({"objects":[{"name":"x","components":[{"type":"Probe","bogus":1}]}]})",
         "Scenes/UnknownField.json: /objects/0/components/0/bogus: unknown field"},
        {"UnknownInFields",
         R"({"objects":[{"name":"x","components":[{"type":"Kinded","fields":{"kind":1}}]}]})",
         "Scenes/UnknownInFields.json: /objects/0/components/0/fields/kind: unknown field"},
        {"WrongType",
         R"({"objects":[{"name":"x","components":[{"type":"Probe","count":"three"}]}]})",
         "Scenes/WrongType.json: /objects/0/components/0/count: expected an integer"},
        {"Dangling",
         R"({"objects":[{"name":"x","components":[{"type":"Probe","other":"x/missing"}]}]})",
         "Scenes/Dangling.json: /objects/0/components/0: no object at path \"x/missing\""},
        {"BadTemplate", R"({"objects":[{"template":"../etc/passwd"}]})",
         "Scenes/BadTemplate.json: /objects/0/template"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        assets.Write(std::string("Scenes/") + c.name + ".json", c.text);
        Log::ClearRecent();
        EXPECT_FALSE(world->LoadSceneNow(c.name));
        int errors = 0;
        for (auto& l : Log::Recent()) errors += l.rfind("error: ", 0) == 0;
        EXPECT_GE(errors, 1);
        EXPECT_TRUE(Log::Contains(c.expectedInLine))
            << (Log::Recent().empty() ? "" : Log::Recent().back());
        EXPECT_EQ(FindObject("x"), nullptr);
    }
    EXPECT_TRUE(world->LoadSceneNow("A"));  // and the game carries on
}
// Nested objects: each level is {"name":..., "children":[...]}; the innermost is `leaf`.
std::string Nest(int levels, const std::string& leaf) {
    std::string text = leaf;
    for (int i = 0; i < levels; ++i)
        text = R"({"name":"n)" + std::to_string(i) + R"(","children":[)" + text + "]}";
    return text;
}

// Values of the wrong type or size, and trees too deep to walk, fail the file with exactly
// one line; nothing of it is left in the scene and the next load works.
TEST_F(SceneModel, WrongTypesAndDeepTreesGiveExactlyOneErrorLine) {
    assets.Write("Things/Deep.json", Nest(40, R"({"name":"tip"})"));
    const BadFile cases[] = {
        {"InstanceName", R"({"objects":[{"template":"Things/Pair","name":5}]})",
         "/objects/0/name: expected a string"},
        {"InstanceActive", R"({"objects":[{"template":"Things/Pair","active":"yes"}]})",
         "/objects/0/active: expected true or false"},
        {"InstanceTag", R"({"objects":[{"template":"Things/Pair","tag":["Goal"]}]})",
         "/objects/0/tag: expected a string"},
        {"InstancePosition", R"({"objects":[{"template":"Things/Pair","position":["a","b"]}]})",
         "/objects/0/position: expected numbers"},
        {"InstanceScaleLong", R"({"objects":[{"template":"Things/Pair","scale":[1,1,1,1]}]})",
         "/objects/0/scale: expected [x, y] or [x, y, z]"},
        {"InstanceChildren", R"({"objects":[{"template":"Things/Pair","children":"x"}]})",
         "/objects/0/children: expected an array"},
        {"HugePosition", R"({"objects":[{"name":"x","position":[1e38,0]}]})",
         "/objects/0/position: number out of range"},
        {"HugeInstanceScale", R"({"objects":[{"template":"Things/Pair","scale":[1,-1e30]}]})",
         "/objects/0/scale: number out of range"},
        {"OverflowingNumber", R"({"objects":[{"name":"x","position":[1e400,0]}]})",
         "Scenes/OverflowingNumber.json: /:"},
        {"HugeComponentNumber",
         R"({"objects":[{"name":"x","components":[{"type":"CircleCollider2D","density":4e45}]}]})",
         "/objects/0/components/0/density: number out of range"},
        {"HugeComponentVector",
         R"({"objects":[{"name":"x","components":[{"type":"Rigidbody2D","velocity":[0,-1e39]}]}]})",
         "/objects/0/components/0/velocity: number out of range"},
        {"HugeComponentInteger",
         R"({"objects":[{"name":"x","components":[{"type":"Probe","count":3000000000}]}]})",
         "/objects/0/components/0/count: integer out of range"},
        {"NegativeComponentInteger",
         R"({"objects":[{"name":"x","components":[{"type":"Probe","count":-3000000000}]}]})",
         "/objects/0/components/0/count: integer out of range"},
        {"ObjectsNotArray", R"({"objects":{"name":"x"}})", "/objects: a scene needs"},
        // A line break quoted from the file is written as an escape: still one line.
        {"LineBreakInType", R"({"objects":[{"name":"x","components":[{"type":"A\nB"}]}]})",
         "unknown component type \"A\\nB\""},
    };
    std::vector<std::pair<std::string, std::string>> all;
    for (auto& c : cases) all.push_back({c.name, c.text});
    all.push_back({"TenThousandLevels", R"({"objects":[)" + Nest(10000, R"({"name":"x"})") + "]}"});
    all.push_back({"DeepThroughTemplates",
                   R"({"objects":[)" + Nest(30, R"({"template":"Things/Deep"})") + "]}"});
    const char* expected[] = {"nested deeper than 100 levels",
                              "objects nest deeper than 64 levels"};
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(all[i].first);
        assets.Write("Scenes/" + all[i].first + ".json", all[i].second);
        Log::ClearRecent();
        EXPECT_FALSE(world->LoadSceneNow(all[i].first));
        ASSERT_EQ(Log::Recent().size(), 1u);
        std::string want =
            i < std::size(cases) ? cases[i].expectedInLine : expected[i - std::size(cases)];
        EXPECT_NE(Log::Recent()[0].find(want), std::string::npos) << Log::Recent()[0];
        EXPECT_EQ(Log::Recent()[0].rfind("error: Scenes/" + all[i].first + ".json: ", 0), 0u)
            << Log::Recent()[0];
        EXPECT_EQ(FindObject("x"), nullptr);
        EXPECT_EQ(FindObject("Pair"), nullptr);
    }
    EXPECT_TRUE(world->LoadSceneNow("A"));
}
}  // namespace

namespace {
// A template read at a scene load is copied later without reading its file again; one that
// does not load is left quietly for the copy to report, once.
TEST(TemplatePreload, ACachedTemplateCopiesWithoutItsFileAndABadOneIsReportedOnceByTheCopy) {
    TempAssets assets;
    Log::SetDestination("");
    Log::ClearRecent();
    World world(assets.root());
    assets.Write("Prefabs/PreloadedBlock.json", R"({"name":"Block","tag":"Gimmick"})");
    assets.Write("Prefabs/PreloadedBroken.json", R"({"name":)");
    EXPECT_TRUE(PreloadTemplate(TemplateRef("Prefabs/PreloadedBlock")));
    EXPECT_FALSE(PreloadTemplate(TemplateRef("Prefabs/PreloadedBroken")));
    EXPECT_FALSE(PreloadTemplate(TemplateRef("Prefabs/PreloadedMissing")));
    EXPECT_FALSE(PreloadTemplate(TemplateRef("../outside")));
    EXPECT_TRUE(Log::Recent().empty());
    std::filesystem::remove(std::filesystem::path(assets.root()) / "Prefabs/PreloadedBlock.json");
    GameObject* copy = Instantiate(TemplateRef("Prefabs/PreloadedBlock"));
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->CompareTag("Gimmick"));
    EXPECT_EQ(Instantiate(TemplateRef("Prefabs/PreloadedBroken")), nullptr);
    EXPECT_EQ(Log::Recent().size(), 1u);
}
}  // namespace

namespace {
// A copy prepared at a scene load is nothing the game can see until it is placed; placed, it
// is the copy Instantiate would have made at that moment: woken then, started with the
// objects made then, found and started after what was made before it, whenever prepared.
TEST(PreparedCopy, IsUnseenUntilPlacedAndThenLikeACopyMadeAtThatMoment) {
    TempAssets assets;
    Log::SetDestination("");
    Log::ClearRecent();
    World world(assets.root());
    assets.Write("Scenes/Prep.json", R"({"objects":[{"name":"Here","components":[
        {"type":"Probe","label":"scene"}]}]})");
    assets.Write("Prefabs/Prepared.json", R"({"name":"P","children":[{"name":"Kid",
        "components":[{"type":"Probe","label":"prepared"}]}]})");
    assets.Write("Prefabs/Plain.json", R"({"name":"Q","components":[
        {"type":"Probe","label":"plain"}]})");
    assets.Write("Prefabs/Unknown.json", R"({"name":"U","components":[{"type":"NoSuchType"}]})");
    ASSERT_TRUE(world.LoadSceneNow("Prep"));
    g_events.clear();
    PreparedCopy copy = PrepareCopy(TemplateRef("Prefabs/Prepared"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy.components.size(), 1u);
    EXPECT_TRUE(g_events.empty());
    world.Frame(1 / 60.f);
    world.Frame(1 / 60.f);
    EXPECT_EQ(FindObjectsOfType<Probe>().size(), 1u);
    EXPECT_EQ(FindObject("Kid"), nullptr);
    EXPECT_EQ(g_events,
              (std::vector<std::string>{"scene:Start@1", "scene:Update@1", "scene:Update@2"}));

    g_events.clear();
    Instantiate(TemplateRef("Prefabs/Plain"));
    GameObject* placed = Instantiate(std::move(copy), &FindObject("Here")->transform());
    ASSERT_NE(placed, nullptr);
    EXPECT_FALSE(copy);
    EXPECT_EQ(placed->transform().parent(), &FindObject("Here")->transform());
    world.Frame(1 / 60.f);
    EXPECT_EQ(g_events, (std::vector<std::string>{"plain:Awake", "prepared:Awake", "plain:Start@3",
                                                  "prepared:Start@3", "scene:Update@3",
                                                  "plain:Update@3", "prepared:Update@3"}));
    std::vector<std::string> order;
    for (Probe* p : FindObjectsOfType<Probe>()) order.push_back(p->label);
    EXPECT_EQ(order, (std::vector<std::string>{"scene", "plain", "prepared"}));

    // One that cannot be built is an empty copy, quietly; copying the template reports it.
    EXPECT_FALSE(PrepareCopy(TemplateRef("Prefabs/Unknown")));
    EXPECT_FALSE(PrepareCopy(TemplateRef("Prefabs/Missing")));
    EXPECT_TRUE(Log::Recent().empty());
    EXPECT_EQ(Instantiate(PrepareCopy(TemplateRef("Prefabs/Missing"))), nullptr);
    EXPECT_EQ(Instantiate(TemplateRef("Prefabs/Unknown")), nullptr);
    EXPECT_EQ(Log::Recent().size(), 1u);
}
}  // namespace
