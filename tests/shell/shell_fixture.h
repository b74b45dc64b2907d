// Headless fixture for the shell: the real scenes and assets (or a copy of them the test may
// add to), a fresh settings store, fixed 1/60 s frames and a clean set of process-wide state.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ads/GoogleMobileAdManager.h"
#include "feedback/BGMManager.h"
#include "feedback/SeManager.h"
#include "platform/audio/audio.h"
#include "platform/core/app.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/device/ads.h"
#include "platform/storage/settings.h"
#include "platform/ui/ui.h"
#include "play/GameMaster.h"
#include "progress/ClearStage.h"
#include "progress/Const.h"
#include "shell/MainController.h"
#include "stage/PlayedStage.h"
#include "support/temp_assets.h"

class ShellTest : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        Application::SetHeadless(true);
        Screen::SetSize(540, 960);
        Input::Reset();
        Random::SetSeed(1234);
        ASSERT_TRUE(Settings::Open(data.path()));
        Ads::ResetForTesting();
        Audio::ClearEvents();
    }
    void TearDown() override {
        world.reset();
        Ads::ResetForTesting();
        Input::Reset();
        Settings::Close();
    }

    void Start(const std::string& scene, const std::string& assetRoot = SUNRISE_ASSET_DIR) {
        world = std::make_unique<World>(assetRoot);
        // What the map would have chosen, handed to the new world's stage being played.
        PlayedStage::Current().stageNo = stageToPlay;
        PlayedStage::Current().createStage = buildStage;
        ASSERT_TRUE(world->LoadSceneNow(scene))
            << (Log::Recent().empty() ? "" : Log::Recent().back());
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Frame(kFrame);
    }
    void StepSeconds(float s) { Step(static_cast<int>(s / kFrame + 0.5f)); }

    std::string ActiveScene() {
        Scene* s = SceneManager::GetActiveScene();
        return s ? s->name() : "";
    }
    void StoreCleared(const std::vector<int32_t>& nos) {
        ClearStage c;
        c.clearStageNos = nos;
        Settings::SetString(Const::prefClearStage, JsonRecord::ToJson(c));
    }
    // Asks for the whole parent chain to be active. A missing object also counts as not shown, so
    // a false result does not prove that the path exists.
    bool Shown(const std::string& path) {
        GameObject* o = FindObject(path);
        return o && o->activeInHierarchy();
    }
    bool Click(const std::string& path) { return UI::ClickObject(FindObject(path)); }
    // A control of the stage scene's clear panel, with the panel shown as after a clear.
    template <class T>
    T* ClearPanelControl(const std::string& name) {
        GameMaster* gm = FindObjectOfType<GameMaster>();
        if (!gm || !gm->clearPanel) return nullptr;
        gm->clearPanel->SetActive(true);
        GameObject* o = FindObject("Canvas/ClearPanel/" + name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // Counts exact matches only, among the lines the log still keeps since SetUp cleared it.
    int LogCount(const std::string& line) {
        int n = 0;
        for (const auto& l : Log::Recent()) n += l == line;
        return n;
    }

    TempDir data;
    std::unique_ptr<World> world;
    // The stage the next scene load plays, and whether it is built from its record.
    int32_t stageToPlay = 1;
    bool buildStage = false;
};

// A copy of the real assets a test can add files to (stage records, scenes).
class AssetCopy {
  public:
    AssetCopy() {
        std::filesystem::copy(SUNRISE_ASSET_DIR, dir.path(),
                              std::filesystem::copy_options::recursive);
    }
    // Creates missing folders on the way and replaces a file that is already there. The temporary
    // stream is closed at the end of its statement, so the text is on disk when Write returns.
    void Write(const std::string& rel, const std::string& text) const {
        auto p = std::filesystem::path(dir.path()) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    void Remove(const std::string& rel) const {
        std::filesystem::remove(std::filesystem::path(dir.path()) / rel);
    }
    std::string root() const { return dir.path(); }

  private:
    TempDir dir;
};
