// The stage-select map over the real scene: button states from the stored progress, the
// played-last mark, starting a stage, stored page and scroll position, page buttons, the
// progress-gated elements and the make-stage map.
#include <filesystem>
#include <fstream>

#include "shell/HomeMaster.h"
#include "shell/NextStageController.h"
#include "shell/StageSelector.h"
#include "shell_fixture.h"
#include "stage/Stage.h"

namespace {

using STAGE_TYPE = StageSelector::STAGE_TYPE;

class MapTest : public ShellTest {
  protected:
    void OpenMap() {
        Start("StageSelect");
        Step(2);
        home = FindObjectOfType<HomeMaster>();
        ASSERT_NE(home, nullptr);
    }
    // A page's buttons set themselves up in the first frame the page is shown.
    void ShowPage(int world) {
        home->WorldSelect(world);
        Step(1);
    }
    // Buttons are found on every page, shown or not.
    StageSelector* StageButton(int no) {
        for (auto& page : home->contents)
            if (Transform* t = page->transform().Find("Stage" + std::to_string(no)))
                return t->gameObject()->GetComponent<StageSelector>();
        return nullptr;
    }
    bool On(const Ref<GameObject>& o) { return o && o->activeSelf(); }

    HomeMaster* home = nullptr;
};

TEST_F(MapTest, FirstVisitStoresPageOneAtTheBottomWithOnlyStageOneOpen) {
    OpenMap();
    EXPECT_EQ(Settings::GetInt(Const::prefWorldNum), 1);
    EXPECT_TRUE(Settings::HasKey(Const::prefStageSelectPosY));
    EXPECT_FLOAT_EQ(Settings::GetFloat(Const::prefStageSelectPosY, -1), 0.0f);
    EXPECT_TRUE(Shown("Canvas/MapView/Page1"));
    EXPECT_FALSE(Shown("Canvas/MapView/Page2"));
    EXPECT_FLOAT_EQ(home->contentScrollRect->verticalNormalizedPosition(), 0.0f);
    EXPECT_TRUE(On(StageButton(1)->releasePanel));
    EXPECT_FALSE(On(StageButton(2)->releasePanel));
    EXPECT_TRUE(On(StageButton(2)->lockPanel));
    for (int no = 1; no <= 45; ++no)
        EXPECT_FALSE(On(StageButton(no)->selectedObj)) << "nothing played yet";
}

TEST_F(MapTest, EveryStageHasOneButtonOfTheKindItsRecordGives) {
    OpenMap();
    for (int no = 1; no <= 45; ++no) {
        SCOPED_TRACE(no);
        StageSelector* b = StageButton(no);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->stageNo, no);
        if (auto record = Stage::Load(no)) {
            EXPECT_EQ(b->stageType, record->stagetype);
        }
    }
    EXPECT_EQ(StageButton(46), nullptr);
}

struct StateCase {
    int no;
    enum { Cleared, Open, Locked } state;
};

TEST_F(MapTest, ClearedOpenAndLockedDifferByMoreThanTheLabelColour) {
    StoreCleared({1, 2, 5});
    Settings::SetInt(Const::prefPlayedStage, 5);
    OpenMap();
    const Color white{1, 1, 1, 1}, black{0, 0, 0, 1};
    const StateCase cases[] = {
        {1, StateCase::Cleared}, {2, StateCase::Cleared}, {3, StateCase::Open},
        {4, StateCase::Open},    {5, StateCase::Cleared}, {6, StateCase::Open},
        {7, StateCase::Locked},  {14, StateCase::Locked}, {40, StateCase::Locked}};
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.no);
        ShowPage((c.no - 1) / 15 + 1);
        StageSelector* b = StageButton(c.no);
        ASSERT_NE(b, nullptr);
        ASSERT_NE(b->stageType, STAGE_TYPE::BOSS);
        ::Button* button = b->gameObject()->GetComponent<::Button>();
        bool candle = b->stageType == STAGE_TYPE::CANDLE;
        switch (c.state) {
            case StateCase::Cleared:
                EXPECT_TRUE(On(b->releasePanel));
                EXPECT_FALSE(On(b->lockPanel));
                EXPECT_EQ(b->stageNoTxt->color, white);
                // A shape of its own: the risen sun, or for a candle stage the lit candle.
                EXPECT_TRUE(candle ? On(b->clearedPanel) : On(b->clearedMark));
                // A cleared candle stage cannot be started from the map.
                EXPECT_EQ(button->IsInteractable(), !candle);
                break;
            case StateCase::Open:
                EXPECT_TRUE(On(b->releasePanel));
                EXPECT_FALSE(On(b->lockPanel));
                EXPECT_FALSE(On(b->clearedMark));
                EXPECT_EQ(b->stageNoTxt->color, black);
                EXPECT_TRUE(button->IsInteractable());
                if (candle) {
                    EXPECT_FALSE(On(b->clearedPanel));
                }
                break;
            case StateCase::Locked:
                EXPECT_FALSE(On(b->releasePanel));
                EXPECT_TRUE(On(b->lockPanel));
                EXPECT_FALSE(button->interactable);
                break;
        }
        EXPECT_EQ(b->stageNoTxt->text, std::to_string(c.no));
        EXPECT_EQ(On(b->selectedObj), c.no == 5);
    }
}

TEST_F(MapTest, BossButtonsHideWhileLockedAndOnlyTheirLabelChangesOtherwise) {
    std::vector<int32_t> cleared;
    for (int no = 1; no <= 29; ++no) cleared.push_back(no);
    StoreCleared(cleared);
    OpenMap();
    auto boss = [&](int no) {
        ShowPage((no - 1) / 15 + 1);
        StageSelector* b = StageButton(no);
        EXPECT_EQ(b->stageType, STAGE_TYPE::BOSS) << no;
        return b;
    };
    EXPECT_TRUE(boss(15)->gameObject()->activeSelf());
    EXPECT_EQ(boss(15)->stageNoTxt->color, (Color{1, 1, 1, 1}));
    EXPECT_TRUE(boss(30)->gameObject()->activeSelf()) << "open: 29 is cleared";
    EXPECT_EQ(boss(30)->stageNoTxt->color, (Color{0, 0, 0, 1}));
    EXPECT_FALSE(boss(45)->gameObject()->activeSelf());
}

TEST_F(MapTest, StartingAStageStoresThePageAndScrollAndReturningShowsThemAgain) {
    std::vector<int32_t> cleared;
    for (int no = 1; no <= 16; ++no) cleared.push_back(no);
    StoreCleared(cleared);
    OpenMap();
    home->WorldSelect(2);
    home->contentScrollRect->SetVerticalNormalizedPosition(0.5f);
    Step(1);
    ASSERT_TRUE(Click("Canvas/MapView/Page2/Stage17"));
    EXPECT_EQ(Settings::GetInt(Const::prefWorldNum), 2);
    EXPECT_NEAR(Settings::GetFloat(Const::prefStageSelectPosY, -1), 0.5f, 1e-4f);
    EXPECT_EQ(GameMaster::stageNo, 17);
    EXPECT_TRUE(GameMaster::createStage);
    Step(1);
    EXPECT_EQ(ActiveScene(), "main");

    OpenMap();
    EXPECT_TRUE(Shown("Canvas/MapView/Page2"));
    EXPECT_TRUE(Shown("Canvas/BgView/BgPage2"));
    EXPECT_FALSE(Shown("Canvas/MapView/Page1"));
    EXPECT_NEAR(home->contentScrollRect->verticalNormalizedPosition(), 0.5f, 1e-3f);
    // The background follows the buttons.
    EXPECT_FLOAT_EQ(home->bgContent->transform().localPosition().y,
                    home->content->transform().localPosition().y);
}

TEST_F(MapTest, PageButtonShowsItsWorldAtTheBottomWithoutStoringAnything) {
    OpenMap();
    home->contentScrollRect->SetVerticalNormalizedPosition(0.7f);
    ASSERT_TRUE(Click("Canvas/Header/Tab3"));
    Step(1);
    EXPECT_EQ(home->worldNum, 3);
    EXPECT_TRUE(Shown("Canvas/MapView/Page3"));
    EXPECT_TRUE(Shown("Canvas/BgView/BgPage3"));
    EXPECT_FALSE(Shown("Canvas/MapView/Page1"));
    EXPECT_FLOAT_EQ(home->contentScrollRect->verticalNormalizedPosition(), 0.0f);
    EXPECT_TRUE(Shown("Canvas/Header/Tab3/Current"));
    EXPECT_FALSE(Shown("Canvas/Header/Tab1/Current"));
    EXPECT_EQ(Settings::GetInt(Const::prefWorldNum), 1);
    EXPECT_FLOAT_EQ(Settings::GetFloat(Const::prefStageSelectPosY, -1), 0.0f);
}

TEST_F(MapTest, LockedButtonsAndClearedCandleStagesStartNothing) {
    OpenMap();
    int candle = 0;
    for (int no = 1; no <= 14 && !candle; ++no)
        if (StageButton(no)->stageType == STAGE_TYPE::CANDLE) candle = no;
    ASSERT_NE(candle, 0) << "world 1 has a candle stage";
    std::vector<int32_t> cleared;
    for (int no = 1; no <= candle; ++no) cleared.push_back(no);
    StoreCleared(cleared);
    OpenMap();
    const std::string page = "Canvas/MapView/Page1/Stage";
    EXPECT_FALSE(Click(page + std::to_string(candle)));
    EXPECT_FALSE(Click(page + std::to_string(candle + 2)));
    Step(1);
    EXPECT_EQ(ActiveScene(), "StageSelect");
    EXPECT_FALSE(GameMaster::createStage);
    EXPECT_TRUE(Click(page + std::to_string(candle - 1)))
        << "cleared normal stages are played again";
}

TEST_F(MapTest, NextWorldSignAppearsOnceTheWorldsLastStageIsCleared) {
    OpenMap();
    EXPECT_FALSE(Shown("Canvas/MapView/Page1/NextWorld"));
    std::vector<int32_t> cleared;
    for (int no = 1; no <= 15; ++no) cleared.push_back(no);
    StoreCleared(cleared);
    OpenMap();
    ASSERT_TRUE(Shown("Canvas/MapView/Page1/NextWorld"));
    ASSERT_TRUE(Click("Canvas/MapView/Page1/NextWorld"));
    EXPECT_TRUE(Shown("Canvas/MapView/Page2"));
}

struct GateCase {
    int key;
    std::vector<int32_t> cleared;
    bool shown;
};

TEST_F(MapTest, GatedElementIsShownExactlyWhenItsKeyStageIsCleared) {
    OpenMap();
    auto* gate = CreateGameObject("Gate")->AddComponent<NextStageController>();
    // The lists are a ClearStageController's: they always hold the extra 0.
    const GateCase cases[] = {
        {10, {1, 10, 0}, true}, {10, {1, 9, 0}, false}, {0, {0}, true}, {0, {3, 0}, true}};
    for (const GateCase& c : cases) {
        gate->CheckOpen(c.key, c.cleared);
        EXPECT_EQ(gate->gameObject()->activeSelf(), c.shown) << c.key;
    }
}

// ---------------------------------------------------------------- make-stage map

TEST_F(ShellTest, MakeStageMapHasOneClearedBlackNumberedButtonPerRecord) {
    AssetCopy assets;
    for (int no = 1; no <= 40; ++no) {
        char name[32];
        std::snprintf(name, sizeof name, "Stage/stage%03d.json", no);
        assets.Write(name, R"({"stagetype": )" + std::to_string(no % 3) + "}");
    }
    // Exactly forty records: the shipped ones past 40 go.
    for (int no = 41;
         std::filesystem::exists(assets.root() + "/Stage/stage0" + std::to_string(no) + ".json");
         ++no)
        assets.Remove("Stage/stage0" + std::to_string(no) + ".json");
    Start("makeStageSelect", assets.root());
    Step(2);
    auto buttons = FindObjectsOfType<StageSelector>();
    ASSERT_EQ(buttons.size(), 40u);
    for (size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_EQ(buttons[i]->stageNo, static_cast<int>(i + 1));
        EXPECT_TRUE(buttons[i]->makeStage);
        EXPECT_EQ(buttons[i]->stageNoTxt->text, std::to_string(i + 1));
        EXPECT_EQ(buttons[i]->stageNoTxt->color, (Color{0, 0, 0, 1}));
        EXPECT_TRUE(buttons[i]->releasePanel->activeSelf());
        EXPECT_FALSE(buttons[i]->lockPanel->activeSelf());
    }
    // Laid out in rows, not stacked on one spot.
    EXPECT_NE(buttons[0]->transform().position(), buttons[1]->transform().position());
    EXPECT_NE(buttons[0]->transform().position(), buttons[5]->transform().position());
    // Every button whole on the page: the rows fit the list's width (five did not at the
    // phone's 1080 canvas units, and the last column was cut off at the right edge).
    const RectTransform* list =
        buttons[0]->transform().parent()->gameObject()->GetComponent<RectTransform>();
    ASSERT_NE(list, nullptr);
    const UIRect page = list->screenRect();
    for (size_t i = 0; i < buttons.size(); ++i) {
        const UIRect b = buttons[i]->gameObject()->GetComponent<RectTransform>()->screenRect();
        EXPECT_GE(b.xMin(), page.xMin()) << "button " << i + 1;
        EXPECT_LE(b.xMax(), page.xMax()) << "button " << i + 1;
    }

    ASSERT_TRUE(UI::ClickObject(buttons[6]->gameObject()));
    EXPECT_EQ(GameMaster::stageNo, 7);
    EXPECT_TRUE(GameMaster::createStage);
}

}  // namespace
