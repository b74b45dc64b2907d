// The skin screen laid over the real stage scene: which skins show as owned, selected or
// locked, tapping them, the pages and their snapping, the lock over the roulette and the
// roulette itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "ads/GoogleMobileAdManager.h"
#include "feedback/BGMManager.h"
#include "feedback/SeManager.h"
#include "platform/core/app.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/replay.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/device/ads.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/storage/settings.h"
#include "platform/ui/ui.h"
#include "play/GameMaster.h"
#include "progress/CandleManager.h"
#include "progress/Const.h"
#include "progress/Inventory.h"
#include "skin/SkinScrollController.h"
#include "skin/SkinSelectButton.h"
#include "skin/SkinSelectMaster.h"
#include "support/temp_assets.h"

namespace {

using ST = SkinSelectButton::BUTTON_STATUS;
constexpr float kFrame = 1.0f / 60.0f;

class SkinScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        Application::SetHeadless(true);
        Screen::SetSize(540, 960);
        Input::Reset();
        Random::SetSeed(7);
        ASSERT_TRUE(Settings::Open(data.path()));
        Ads::ResetForTesting();
    }
    void TearDown() override {
        world.reset();
        Input::Reset();
        Settings::Close();
    }

    // The stage, then the skin screen over it, as the stage's skins button opens it.
    void Open(int candles, const std::vector<std::string>& owned = {"01"},
              const std::string& selected = "01") {
        Settings::SetInt(Const::prefCandleCount, candles);
        Inventory inv;
        for (auto& name : owned) inv.items.emplace_back(name);
        Settings::SetString(Const::prefInventory, JsonRecord::ToJson(inv));
        Settings::SetString(Const::prefSelectSkin, selected);
        world.reset();
        world = std::make_unique<World>(SUNRISE_ASSET_DIR);
        ASSERT_TRUE(world->LoadSceneNow("main"));
        Step(2);
        ASSERT_TRUE(world->LoadSceneNow("SkinSelect", LoadSceneMode::Additive));
        Step(2);
        master = FindObjectOfType<SkinSelectMaster>();
        scroll = FindObjectOfType<SkinScrollController>();
        ASSERT_TRUE(master && scroll);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world->Frame(kFrame);
    }
    void StepSeconds(float s) { Step(static_cast<int>(s / kFrame + 0.5f)); }

    SkinSelectButton* Skin(const std::string& name) {
        for (auto* b : SceneManager::GetSceneByName("SkinSelect")
                           ->roots()
                           .front()
                           ->GetComponentsInChildren<SkinSelectButton>(true))
            if (b->skinName == name) return b;
        return nullptr;
    }
    std::map<std::string, ST> Statuses() {
        std::map<std::string, ST> out;
        for (auto* b : FindObjectsOfType<SkinSelectButton>()) out[b->skinName] = b->GetStatus();
        return out;
    }
    bool LockPanelShown() { return master->lockPanel && master->lockPanel->activeSelf(); }
    // The name of the sprite the ball's first eye layer wears.
    std::string BallEye() {
        GameObject* ball = FindWithTag("Ball");
        Transform* t = ball ? ball->transform().Find("Sprite/eye1") : nullptr;
        auto* sr = t ? t->gameObject()->GetComponent<SpriteRenderer>() : nullptr;
        return sr && sr->sprite ? sr->sprite->name : "";
    }
    std::string PreviewEye() {
        Transform* t = master->transform().Find("Taiyo/Sprite/eye1");
        auto* img = t ? t->gameObject()->GetComponent<Image>() : nullptr;
        return img && img->sprite ? img->sprite->name : "";
    }
    // Runs a spin to its end; returns the skins highlighted, step by step.
    std::vector<std::string> Spin() {
        master->GetSkin();
        std::vector<std::string> seen;
        std::set<SkinSelectButton*> lit;
        for (int f = 0; f < 200 && master->playRoullet; ++f) {
            Step(1);
            for (auto* b : FindObjectsOfType<SkinSelectButton>()) {
                bool on = b->selectedObj && b->selectedObj->activeSelf();
                if (on && !lit.count(b)) seen.push_back(b->skinName);
                if (on)
                    lit.insert(b);
                else
                    lit.erase(b);
            }
        }
        return seen;
    }

    TempDir data;
    std::unique_ptr<World> world;
    SkinSelectMaster* master = nullptr;
    SkinScrollController* scroll = nullptr;
};

TEST_F(SkinScreen, ButtonsShowOwnedSelectedAndLockedSkinsWithTheirOwnEyes) {
    Open(0, {"01", "03"}, "03");
    auto st = Statuses();
    ASSERT_GE(st.size(), 12u);
    EXPECT_EQ(st["01"], ST::ENABLE);
    EXPECT_EQ(st["03"], ST::SELECED);
    EXPECT_EQ(st["02"], ST::UNENABLE);
    for (auto& [name, s] : st) {
        SCOPED_TRACE(name);
        SkinSelectButton* b = Skin(name);
        // Each skin draws its own three layers.
        for (int k = 0; k < 3; ++k) {
            ASSERT_TRUE(b->eyeImages[k] && b->eyeImages[k]->sprite);
            EXPECT_EQ(b->eyeImages[k]->sprite->name, "character_" + name + "_" + std::to_string(k));
        }
        bool locked = s == ST::UNENABLE;
        // A locked skin shows its own face dimmed as a whole: eyes and body in one tint, so
        // the face is the one the roulette gives (dark eyes alone read as another skin).
        Color face = locked ? SkinSelectButton::kLockedTint : Color::White();
        for (int k = 0; k < 3; ++k) EXPECT_EQ(b->eyeImages[k]->color, face) << k;
        ASSERT_TRUE(b->bodyImage);
        EXPECT_EQ(b->bodyImage->color, face);
        EXPECT_GT(face.r + face.g + face.b, 1.5f) << "dimmed, never blacked out";
        EXPECT_EQ(b->lockMark->activeSelf(), locked)
            << "locked shows a padlock, not only dark eyes";
        EXPECT_EQ(b->selectedObj->activeSelf(), s == ST::SELECED);
    }
    EXPECT_EQ(PreviewEye(), "character_03_0");
}

TEST_F(SkinScreen, TappingSelectsOwnedSkinsOnly) {
    Open(0, {"01", "04"}, "01");
    ASSERT_TRUE(UI::ClickObject(Skin("02")->gameObject()));  // locked: the tap does nothing
    ASSERT_TRUE(UI::ClickObject(Skin("01")->gameObject()));  // already selected: nothing either
    EXPECT_EQ(Settings::GetString(Const::prefSelectSkin), "01");
    EXPECT_EQ(Skin("02")->GetStatus(), ST::UNENABLE);
    EXPECT_EQ(BallEye(), "character_01_0");

    ASSERT_TRUE(UI::ClickObject(Skin("04")->gameObject()));
    EXPECT_EQ(Settings::GetString(Const::prefSelectSkin), "04");
    EXPECT_EQ(Skin("04")->GetStatus(), ST::SELECED);
    EXPECT_EQ(Skin("01")->GetStatus(), ST::ENABLE);
    EXPECT_FALSE(Skin("01")->selectedObj->activeSelf());
    EXPECT_EQ(PreviewEye(), "character_04_0");
    EXPECT_EQ(BallEye(), "character_04_0");
}

TEST_F(SkinScreen, FortyNineCandlesLockTheRouletteFiftyRunIt) {
    Open(49);
    EXPECT_TRUE(LockPanelShown());
    master->GetSkin();
    Step(30);
    EXPECT_FALSE(master->playRoullet);
    EXPECT_EQ(Settings::GetInt(Const::prefCandleCount), 49);

    Open(50);
    EXPECT_FALSE(LockPanelShown());
    auto before = Statuses();
    master->GetSkin();
    // Spent and shown at once, in the same frame.
    EXPECT_EQ(Settings::GetInt(Const::prefCandleCount), 0);
    EXPECT_EQ(master->candleCountText->text, "0");
    EXPECT_TRUE(master->playRoullet);
    EXPECT_TRUE(Skin("01")->locked) << "the page's buttons take no taps during the spin";
    StepSeconds(2);
    ASSERT_FALSE(master->playRoullet);
    auto after = Statuses();
    std::vector<std::string> granted;
    for (auto& [name, s] : after)
        if (before[name] == ST::UNENABLE && s != ST::UNENABLE) granted.push_back(name);
    ASSERT_EQ(granted.size(), 1u);
    const std::string& skin = granted.front();
    EXPECT_EQ(after[skin], ST::SELECED);
    EXPECT_EQ(after["01"], ST::ENABLE);
    EXPECT_EQ(Settings::GetString(Const::prefSelectSkin), skin);
    EXPECT_NE(Settings::GetString(Const::prefInventory).find("\"" + skin + "\""),
              std::string::npos);
    EXPECT_EQ(BallEye(), "character_" + skin + "_0");
    EXPECT_FALSE(Skin("01")->locked);
    EXPECT_TRUE(LockPanelShown()) << "no candles left";
}

TEST_F(SkinScreen, APageWithEverySkinOwnedLocksTheRouletteUntilAnotherPageIsShown) {
    Open(500, {"01", "02", "03", "04"});
    EXPECT_TRUE(LockPanelShown());
    master->GetSkin();
    EXPECT_EQ(Settings::GetInt(Const::prefCandleCount), 500);
    scroll->pageNo = 1;
    scroll->SetPage();
    Step(2);
    EXPECT_FALSE(LockPanelShown());
}

TEST_F(SkinScreen, OneLockedSkinOnThePageIsLitTenTimesAndGranted) {
    Open(60, {"01", "02", "03"});
    auto lit = Spin();
    EXPECT_EQ(lit, std::vector<std::string>(10, "04"));
    EXPECT_EQ(Settings::GetString(Const::prefSelectSkin), "04");
    EXPECT_EQ(Settings::GetInt(Const::prefCandleCount), 10);
}

TEST_F(SkinScreen, TwoLockedSkinsAlternateAndTheSpinAlwaysEndsOnTheFirst) {
    for (uint64_t seed : {1u, 2u, 3u, 99u}) {
        SCOPED_TRACE(seed);
        Random::SetSeed(seed);
        Open(50, {"01", "02"});
        auto lit = Spin();
        EXPECT_EQ(lit, (std::vector<std::string>{"04", "03", "04", "03", "04", "03", "04", "03",
                                                 "04", "03"}));
        EXPECT_EQ(Settings::GetString(Const::prefSelectSkin), "03");
        EXPECT_EQ(Skin("04")->GetStatus(), ST::UNENABLE);
    }
}

TEST_F(SkinScreen, LeavingDuringASpinKeepsTheCandlesSpentAndGrantsNothing) {
    Open(80);
    std::string inventory = Settings::GetString(Const::prefInventory);
    master->GetSkin();
    StepSeconds(0.35f);
    ASSERT_TRUE(master->playRoullet);
    ASSERT_TRUE(UI::ClickObject(FindObject("SkinCanvas/Close")));
    StepSeconds(2);
    EXPECT_EQ(SceneManager::GetSceneByName("SkinSelect"), nullptr);
    EXPECT_EQ(Settings::GetInt(Const::prefCandleCount), 30);
    EXPECT_EQ(Settings::GetString(Const::prefInventory), inventory);
    EXPECT_EQ(Settings::GetString(Const::prefSelectSkin), "01");
    EXPECT_EQ(BallEye(), "character_01_0");
}

TEST_F(SkinScreen, TheStagesCandleChangesShowOnTheScreenAtOnce) {
    Open(20);
    FindObjectOfType<GameMaster>()->PlusCandle(10);
    EXPECT_EQ(master->candleCountText->text, "30");
}

TEST_F(SkinScreen, OpensOnThePageOfTheSelectedSkinWithItsDotLit) {
    Open(0, {"01", "07"}, "07");
    EXPECT_EQ(scroll->pageNo, 1);
    EXPECT_FLOAT_EQ(scroll->contents->anchoredPosition.x, -scroll->groupWidth);
    ASSERT_EQ(scroll->pageObjs.size(), static_cast<size_t>(scroll->groupCount));
    ASSERT_GE(scroll->groupCount, 3);
    for (int i = 0; i < scroll->groupCount; ++i)
        EXPECT_EQ(scroll->pageObjs[i]->color, i == 1 ? Color::White() : scroll->offColor) << i;
    EXPECT_EQ(scroll->offColor, (Color{85 / 255.0f, 106 / 255.0f, 109 / 255.0f, 1}));
}

struct SnapCase {
    float x;
    int pages;
    int page;
};

TEST(SkinPages, ReleaseSnapsToTheNearestPageWithHalvesToTheEvenOne) {
    const SnapCase cases[] = {{-380, 4, 2},  {-125, 4, 0}, {-375, 4, 2}, {-625, 4, 2}, {-250, 4, 1},
                              {-1000, 4, 3}, {60, 4, 0},   {-900, 3, 2}, {-10, 1, 0}};
    for (const SnapCase& c : cases)
        EXPECT_EQ(SkinScrollController::SnapPage(c.x, 250, c.pages), c.page)
            << c.x << " with " << c.pages;
}

TEST_F(SkinScreen, ReleasingADragBetweenPagesGlidesOntoThePage) {
    Open(0);
    scroll->contents->SetAnchoredPosition({-380, scroll->contents->anchoredPosition.y});
    Input::PointerDown({270, 20});
    Step(1);
    Input::PointerUp({270, 20});
    Step(1);
    EXPECT_TRUE(scroll->autoScrolling);
    EXPECT_EQ(scroll->pageNo, 2);
    StepSeconds(1);
    EXPECT_FALSE(scroll->autoScrolling);
    EXPECT_FLOAT_EQ(scroll->contents->anchoredPosition.x, -500);
    EXPECT_EQ(scroll->pageObjs[2]->color, Color::White());
    EXPECT_EQ(scroll->pageObjs[0]->color, scroll->offColor);
}

TEST(SkinRoulette, DrawMovesOffTheCurrentSkinToTheFirstOrTheLast) {
    Random::SetSeed(42);
    std::map<int, int> fromTwo, fromZero;
    for (int i = 0; i < 4000; ++i) {
        EXPECT_EQ(SkinSelectMaster::NextIndex(0, 1), 0);
        EXPECT_EQ(SkinSelectMaster::NextIndex(0, 2), 1);
        EXPECT_EQ(SkinSelectMaster::NextIndex(1, 2), 0);
        int a = SkinSelectMaster::NextIndex(2, 4);
        int b = SkinSelectMaster::NextIndex(0, 4);
        ASSERT_NE(a, 2);
        ASSERT_NE(b, 0);
        ++fromTwo[a];
        ++fromZero[b];
    }
    // From 2 of 4: index 0 takes the repeats too (2/4), 1 and 3 get 1/4 each.
    EXPECT_NEAR(fromTwo[0] / 4000.0, 0.5, 0.04);
    EXPECT_NEAR(fromTwo[1] / 4000.0, 0.25, 0.04);
    // From 0 of 4: the last one takes the repeats.
    EXPECT_NEAR(fromZero[3] / 4000.0, 0.5, 0.04);
    EXPECT_NEAR(fromZero[1] / 4000.0, 0.25, 0.04);
}

}  // namespace

namespace {

Vector2 WorldToScreen(Vector2 w) {
    Vector3 s = Camera::main()->WorldToScreenPoint({w.x, w.y, 0});
    return {s.x, s.y};
}

// A player clears stage 1, opens the skins from the clear panel, spins with the candles
// they have saved, closes the screen and the sun on the stage wears the new skin.
TEST_F(SkinScreen, FromTheClearPanelASpinDressesTheSunInTheNewSkin) {
    Settings::SetInt(Const::prefCandleCount, 75);
    std::string dir = std::string(SUNRISE_SOURCE_DIR) + "/tests/scenarios/replays/";
    std::string err;
    auto replay =
        Replay::Load(std::filesystem::exists(dir + "stage001.json") ? dir + "stage001.json"
                                                                    : dir + "clear_stage1.json",
                     err);
    ASSERT_TRUE(replay) << err;
    world = std::make_unique<World>(SUNRISE_ASSET_DIR);
    ASSERT_TRUE(world->LoadSceneNow("Launch"));
    GameMaster* gm = nullptr;
    for (long frame = 1; frame <= replay->lastFrame() + 600; ++frame) {
        for (const ReplayEvent* e : replay->EventsAt(frame)) ApplyReplayEvent(*e, &WorldToScreen);
        Step(1);
        gm = FindObjectOfType<GameMaster>();
        if (gm && gm->clearPanel && gm->clearPanel->activeSelf()) break;
    }
    ASSERT_TRUE(gm && gm->clearPanel->activeSelf());
    ASSERT_TRUE(UI::ClickObject(FindObject("Canvas/ClearPanel/Skins")));
    Step(2);
    master = FindObjectOfType<SkinSelectMaster>();
    ASSERT_NE(master, nullptr);
    EXPECT_EQ(master->candleCountText->text, "75");
    ASSERT_TRUE(UI::ClickObject(FindObject("SkinCanvas/SpinButton")));
    StepSeconds(2);
    std::string skin = Settings::GetString(Const::prefSelectSkin);
    EXPECT_NE(skin, "01");
    EXPECT_EQ(Settings::GetInt(Const::prefCandleCount), 25);
    ASSERT_TRUE(UI::ClickObject(FindObject("SkinCanvas/Close")));
    Step(2);
    EXPECT_EQ(SceneManager::GetSceneByName("SkinSelect"), nullptr);
    EXPECT_EQ(BallEye(), "character_" + skin + "_0");
    EXPECT_EQ(gm->candleCountText->text, "25");
}

}  // namespace
