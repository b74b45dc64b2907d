// Shared set-up for the sound and vibration tests: a temporary asset root holding the real
// project file, player and button templates, icons and sounds, a settings store in a temp dir, and
// fresh process-wide flags of the players.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "feedback/BGMManager.h"
#include "feedback/SeManager.h"
#include "platform/audio/audio.h"
#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/device/android_bridge.h"
#include "platform/storage/settings.h"
#include "support/temp_assets.h"

class FeedbackTest : public ::testing::Test {
  protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        Log::SetDestination("");
        Log::ClearRecent();
        for (const char* dir : {"Prefabs", "Sounds", "UI"})
            fs::copy(std::string(SUNRISE_ASSET_DIR) + "/" + dir, assets.root() + "/" + dir,
                     fs::copy_options::recursive);
        ASSERT_TRUE(Settings::Open(data.path()));
        Device::SetSupportsVibration(true);
        AudioListener::SetVolume(1.0f);
        world = std::make_unique<World>(assets.root());
        Audio::ClearEvents();
        AndroidBridge::ClearCalls();
    }
    void TearDown() override {
        world.reset();
        Settings::Close();
        Device::SetSupportsVibration(true);
        AudioListener::SetVolume(1.0f);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world->Frame(0.02f);
    }
    std::vector<Audio::Event> EventsOf(const std::string& source) const {
        std::vector<Audio::Event> out;
        for (const auto& e : Audio::Events())
            if (e.source == source) out.push_back(e);
        return out;
    }

    TempAssets assets;
    TempDir data;
    std::unique_ptr<World> world;
};
