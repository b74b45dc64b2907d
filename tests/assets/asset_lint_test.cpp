// Asset lint: every scene, template, animation controller and stage record that ships loads
// without a single error line, so a dangling reference or a typo in data fails here first.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/animation/animation.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/storage/settings.h"
#include "stage/Stage.h"
#include "support/temp_assets.h"

namespace fs = std::filesystem;

namespace {
std::vector<std::string> ErrorLines() {
    std::vector<std::string> out;
    for (auto& l : Log::Recent())
        if (l.rfind("error: ", 0) == 0) out.push_back(l);
    return out;
}

// Resource paths of every .json under `folder` (recursively), minus sprite and sheet notes.
std::vector<std::string> JsonResources(const std::string& folder) {
    std::vector<std::string> out;
    fs::path root = fs::path(SUNRISE_ASSET_DIR);
    for (auto& e : fs::recursive_directory_iterator(root / folder)) {
        if (!e.is_regular_file() || e.path().extension() != ".json") continue;
        std::string rel = fs::relative(e.path(), root).generic_string();
        if (rel.find(".sheet.") != std::string::npos || rel.find(".sprite.") != std::string::npos)
            continue;
        out.push_back(rel.substr(0, rel.size() - 5));
    }
    std::sort(out.begin(), out.end());
    return out;
}

class AssetLint : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        Settings::Open(data.path());
        world = std::make_unique<World>(SUNRISE_ASSET_DIR);
    }
    void TearDown() override {
        world.reset();
        Settings::Close();
    }
    TempDir data;
    std::unique_ptr<World> world;
};

TEST_F(AssetLint, EverySceneLoadsAndRunsAFewFramesCleanly) {
    auto scenes = Resources::ListFolder("Scenes", ".json");
    ASSERT_FALSE(scenes.empty());
    for (auto& path : scenes) {
        std::string name = path.substr(std::string("Scenes/").size());
        SCOPED_TRACE(name);
        Log::ClearRecent();
        EXPECT_TRUE(world->LoadSceneNow(name));
        for (int i = 0; i < 5; ++i) world->Frame(1.0f / 60.0f);
        EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    }
}

TEST_F(AssetLint, EverySceneOfTheBuildOrderExists) {
    ASSERT_FALSE(world->project().scenes.empty());
    EXPECT_EQ(world->project().scenes.front(), "Launch");
    for (auto& name : world->project().scenes)
        EXPECT_TRUE(Resources::Exists("Scenes/" + name, ".json"))
            << "project.json lists a missing scene: " << name;
}

TEST_F(AssetLint, EveryTemplateCopiesCleanly) {
    world->CreateScene("lint", 0);
    std::vector<std::string> templates = {"RopeObject"};
    for (const char* folder : {"Prefabs", "Effects", "UI", "Yokai"})
        for (auto& t : JsonResources(folder)) templates.push_back(t);
    for (auto& t : templates) {
        SCOPED_TRACE(t);
        Log::ClearRecent();
        GameObject* copy = Instantiate(TemplateRef(t));
        EXPECT_NE(copy, nullptr);
        Ref<GameObject> kept(copy);  // a single player kept across scenes removes a second copy
        world->Frame(1.0f / 60.0f);
        EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
        // Each copy alone: an enemy's harmful area must not meet the bombs copied before it.
        if (kept) Destroy(kept);
        world->Frame(1.0f / 60.0f);
    }
}

// Controllers are played on their real objects by the scene and template checks above; here
// each file must parse (its tracks name children the bare object does not have).
TEST_F(AssetLint, EveryAnimationControllerParses) {
    world->CreateScene("lint", 0);
    for (auto& path : JsonResources("Animations")) {
        SCOPED_TRACE(path);
        Log::ClearRecent();
        GameObject* o = CreateGameObject("Animated");
        auto* anim = o->AddComponent<Animator>();
        anim->controller = path;
        world->Frame(1.0f / 60.0f);
        EXPECT_TRUE(anim->hasController());
        for (auto& l : ErrorLines()) EXPECT_NE(l.find("no child at"), std::string::npos) << l;
    }
}

TEST_F(AssetLint, EveryStageRecordReadsWithoutFaults) {
    Log::ClearRecent();
    auto stages = Stage::LoadAll();
    EXPECT_FALSE(stages.empty());
    EXPECT_EQ(ErrorLines(), std::vector<std::string>{});
    EXPECT_TRUE(Stage::Load(1).has_value());
}
}  // namespace
