// The time bomb's countdown and the bomb-count row.
#include "play/BombController.h"
#include "play/LifeController.h"
#include "play/StartPipeController.h"
#include "scenarios/stage_fixture.h"

namespace {
using STATUS = GameMaster::STATUS;

class TimeBomb : public StageScenario {
  protected:
    // A bomb with a countdown label and a pulse, and no animation: the countdown alone.
    BombController* MakeBomb(int count) {
        GameObject* bomb = CreateGameObject("TestBomb");
        GameObject* label = CreateGameObject("TimeCount", &bomb->transform());
        auto* text = label->AddComponent<TextMesh>();
        text->text = std::to_string(count);
        GameObject* pulse = CreateGameObject("Pulse", &bomb->transform());
        auto* b = bomb->AddComponent<BombController>();
        b->count = count;
        b->textmesh = Ref<TextMesh>(text);
        b->pulseObject = Ref<GameObject>(pulse);
        return b;
    }
    std::string Label(BombController* b) { return b->textmesh->text; }
};

TEST_F(TimeBomb, CountsDownOncePerSecondAndGoesASecondAfterTheZero) {
    Load();
    BombController* b = MakeBomb(3);
    Ref<GameObject> obj(b->gameObject());
    std::vector<std::pair<std::string, float>> changes;
    std::string last = "3";
    float gone = -1;
    bool pulsed = false;
    for (int f = 1; f <= 60 * 4 && gone < 0; ++f) {
        Step(1);
        if (!obj) {
            gone = f * kFrame;
            break;
        }
        if (Label(b) != last) {
            last = Label(b);
            changes.push_back({last, f * kFrame});
            if (last == "0") pulsed = b->pulseObject->activeSelf();
        }
    }
    ASSERT_EQ(changes.size(), 3u);
    const char* labels[] = {"2", "1", "0"};
    const float at[] = {0.02f, 1.02f, 2.02f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(changes[i].first, labels[i]);
        EXPECT_NEAR(changes[i].second, at[i], 0.02f) << labels[i];
    }
    EXPECT_TRUE(pulsed);
    EXPECT_NEAR(gone, 3.02f, 0.04f);
}

TEST_F(TimeBomb, ACountOfZeroNeverCounts) {
    Load();
    BombController* b = MakeBomb(0);
    StepSeconds(5);
    ASSERT_NE(FindObject("TestBomb"), nullptr);
    EXPECT_EQ(Label(b), "0");
    EXPECT_FALSE(b->pulseObject->activeSelf());
}

// A long frame shows only the whole number it lands on; one that jumps past zero still ends
// the countdown at 0 instead of counting on into negative numbers.
TEST_F(TimeBomb, AFrameTimeJumpShowsOnlyTheLastNumber) {
    struct Case {
        float jump;
        const char* label;
        bool ends;
    };
    for (Case c : {Case{1.7f, "1", false}, Case{2.5f, "0", true}, Case{5.0f, "0", true}}) {
        SCOPED_TRACE(c.jump);
        Load();
        BombController* b = MakeBomb(3);
        Step(1);  // its start
        world->Frame(c.jump);
        EXPECT_EQ(Label(b), c.label);
        EXPECT_EQ(b->count, c.ends ? 0 : 1);
        EXPECT_EQ(b->pulseObject->activeSelf(), c.ends);
    }
}

TEST_F(TimeBomb, TheRealTimeBombExplodesAtZero) {
    Load();
    Click("Canvas/StartPanel/Card/StartButton");
    GameObject* bomb = Instantiate(TemplateRef("Prefabs/BombTime"), {2.5f, 0, 0}, Quaternion{});
    ASSERT_NE(bomb, nullptr);
    bomb->GetComponent<Rigidbody2D>()->SetKinematic(true);  // held in view
    StepSeconds(1.9f);
    EXPECT_FALSE(Log::Contains("GameOver"));
    StepSeconds(0.3f);
    EXPECT_TRUE(Log::Contains("GameOver"));  // the "destroy" animation calls Explode
    EXPECT_EQ(gm->status, STATUS::FAILED);   // and the run is lost at once
    StepSeconds(1.2f);
    EXPECT_TRUE(gm->failedPanel->activeSelf());
    StepSeconds(5);
    EXPECT_EQ(gm->status, STATUS::FAILED);
}

class BombRow : public StageScenario {
  protected:
    // The stage controller's row (hidden, and so not found by type, on stages without bombs).
    LifeController* Row() { return gm->lc.get(); }
    static bool Shows(const Ref<GameObject>& icon, const char* part) {
        return icon->transform().Find(part)->gameObject()->activeSelf();
    }
};

TEST_F(BombRow, GreysOutFromTheLastIconAndCountsTheRest) {
    Load();
    LifeController* lc = Row();
    ASSERT_NE(lc, nullptr);
    lc->SetBombUI(3);
    ASSERT_EQ(lc->bombUIs.size(), 3u);
    lc->HandleBomb();
    lc->HandleBomb();
    EXPECT_EQ(lc->GetLifeCount(), 1);
    EXPECT_TRUE(Shows(lc->bombUIs[0], "Bomb"));
    for (int i : {1, 2}) {
        EXPECT_FALSE(Shows(lc->bombUIs[i], "Bomb")) << i;
        EXPECT_TRUE(Shows(lc->bombUIs[i], "Bomb_shadow")) << i;
    }
    lc->HandleBomb();
    lc->HandleBomb();  // none left: nothing changes
    EXPECT_EQ(lc->GetLifeCount(), 0);

    std::vector<Ref<GameObject>> old = lc->bombUIs;
    lc->SetBombUI(3);
    Step(1);
    EXPECT_EQ(lc->GetLifeCount(), 3);
    for (auto& icon : old) EXPECT_FALSE(icon) << "the old row is replaced";
    // Laid out in a row, each icon one step to the right of the one before.
    auto x = [&](int i) {
        return lc->bombUIs[i]->GetComponent<RectTransform>()->anchoredPosition.x;
    };
    EXPECT_FLOAT_EQ(x(1) - x(0), lc->spacing.x);
    EXPECT_FLOAT_EQ(x(2) - x(1), lc->spacing.x);
}

TEST_F(BombRow, NoIconsForACountOfZeroOrLess) {
    Load();
    for (int n : {0, -2}) {
        Row()->SetBombUI(n);
        EXPECT_TRUE(Row()->bombUIs.empty()) << n;
        EXPECT_EQ(Row()->GetLifeCount(), 0);
    }
}

TEST_F(BombRow, TheStageControllersSetBombUIFillsTheRowThenStartsTheRun) {
    Load();
    ASSERT_TRUE(gm->lc);
    gm->bombNum = 4;
    gm->StartRoutine(gm->SetBombUI());
    StepSeconds(0.9f);
    EXPECT_EQ(Row()->GetLifeCount(), 0);
    StepSeconds(0.2f);
    EXPECT_EQ(Row()->GetLifeCount(), 4);
    EXPECT_EQ(gm->status, STATUS::READY);
    StepSeconds(1.2f);
    EXPECT_EQ(gm->status, STATUS::START);
}
// Shipped stages: a stage whose villain throws bombs shows one icon per bomb from start-up
// and greys one out as each is thrown (START stays the plain start); any other stage hides
// the row.
TEST_F(BombRow, ShippedStagesShowTheirThrowersBombsAndGreyThemOutAsTheyAreThrown) {
    struct Case {
        int stage;
        int bombs;  // 0: the row is hidden
    } cases[] = {{19, 1}, {29, 1}, {38, 1}, {26, 0}, {15, 0}, {1, 0}};
    for (auto c : cases) {
        stageToPlay = c.stage;
        buildStage = true;
        Load();
        LifeController* lc = Row();
        ASSERT_NE(lc, nullptr) << c.stage;
        EXPECT_EQ(lc->gameObject()->activeInHierarchy(), c.bombs > 0) << c.stage;
        EXPECT_EQ(lc->GetLifeCount(), c.bombs) << c.stage;
        if (!c.bombs) continue;
        ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
        int thrown = 0;
        StepUntil(
            [&] {
                thrown = 0;
                for (auto* b : FindObjectsOfType<BallController>())
                    if (!b->gameObject()->CompareTag("Ball")) ++thrown;
                return thrown > 0;
            },
            3);
        EXPECT_EQ(thrown, 1) << c.stage;
        EXPECT_EQ(lc->GetLifeCount(), c.bombs - 1) << c.stage;
        EXPECT_TRUE(Shows(lc->bombUIs.back(), "Bomb_shadow")) << c.stage;
        // A run started again (a rewarded retry's Initialize) shows the bombs to come afresh.
        gm->status = STATUS::READY;
        Step(2);
        EXPECT_EQ(lc->GetLifeCount(), c.bombs) << c.stage;
    }
}
}  // namespace
