// The gimmick base: movement by the four numbers, grabbing and dragging before play, the
// control handle, the start signal and the two resets, and the design number from the name.
#include <algorithm>

#include "gimmick/DontMoveController.h"
#include "gimmick/GimmickSeController.h"
#include "gimmick/gimmick_fixture.h"

namespace {

struct MoveCase {
    const char* what;
    float holderX;  // world x of the holder
    float localX;   // the gimmick's start x inside its holder
    float moveX, speedX;
    float timeScale;
    float minX, maxX;  // where the gimmick is seen over ten seconds
};

class MoveObject : public GimmickTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveObject, MovesBackAndForthByItsBoundAndSpeed) {
    const MoveCase& c = GetParam();
    auto* g = Gimmick("Slider", {c.holderX, 0}, c.moveX, c.speedX);
    g->transform().SetLocalPosition({c.localX, 0, 0});
    Time::SetTimeScale(c.timeScale);
    float lo = 1e9f, hi = -1e9f;
    for (int i = 0; i < 600; ++i) {
        Step(1);
        lo = std::min(lo, X(g));
        hi = std::max(hi, X(g));
    }
    EXPECT_NEAR(lo, c.minX, 0.02f);
    EXPECT_NEAR(hi, c.maxX, 0.02f);
    EXPECT_FLOAT_EQ(g->transform().position().z, 0);
}

// One frame moves 1/60 unit at speed 1, so a reversal shows as a 0.017 overshoot.
INSTANTIATE_TEST_SUITE_P(
    Cases, MoveObject,
    ::testing::Values(MoveCase{"swings between -2 and 2", 0, 0, 2, 1, 1, -2.01f, 2.01f},
                      MoveCase{"bound 0: still", 0, 0, 0, 5, 1, 0, 0},
                      MoveCase{"speed 0: still", 0, 0, 3, 0, 1, 0, 0},
                      MoveCase{"outside its bound: trembles", 3, 0, 2, 1, 1, 3.0f, 3.01f},
                      MoveCase{"bound plus start x negative: trembles", 3, -3, 1, 1, 1, 0.0f,
                               0.01f},
                      MoveCase{"time scale 0: frozen", 0, 0, 2, 1, 0, 0, 0}),
    [](const auto& info) {
        std::string n = info.param.what;
        std::replace_if(
            n.begin(), n.end(),
            [](char ch) { return !std::isalnum(static_cast<unsigned char>(ch)); }, '_');
        return n;
    });

TEST_F(GimmickTest, MovesAlongYByItsOwnNumbersAndReversesPastTheBound) {
    auto* g = Gimmick("Lift", {1, 0}, 0, 0, 1.5f, 3);
    float hi = -1e9f;
    int reversedAt = -1;
    for (int i = 0; i < 120 && reversedAt < 0; ++i) {
        Step(1);
        hi = std::max(hi, Y(g));
        if (g->signY < 0) reversedAt = i;
    }
    EXPECT_GT(hi, 1.5f);
    EXPECT_LT(hi, 1.56f);
    EXPECT_GT(reversedAt, 25);  // about half a second at 3 units a second
    EXPECT_FLOAT_EQ(X(g), 1);
    Step(10);
    EXPECT_LT(Y(g), 1.5f);
}

TEST_F(GimmickTest, DraggingMovesTheHolderAlongTheMovingAxisOnlyAndItStaysWhereDropped) {
    auto* g = Gimmick("Slider", {0, 0}, 3, 0);  // may slide along x, does not move by itself
    Step(1);
    Drag({0, 0}, {1.5f, 2});
    GameObject* holder = g->gameObject()->parentObject();
    EXPECT_NEAR(holder->transform().position().x, 1.5f, 0.01f);
    EXPECT_FLOAT_EQ(holder->transform().position().y, 0);
    EXPECT_FALSE(g->catchObj);
    Step(30);
    EXPECT_NEAR(X(g), 1.5f, 0.01f);
    EXPECT_FLOAT_EQ(Y(g), 0);
}

TEST_F(GimmickTest, AMovingGimmickKeepsSwingingInsideTheDraggedHolder) {
    auto* g = Gimmick("Swinger", {0, 0}, 0, 0, 1, 1);
    Step(1);
    Down({0, 0});
    Step(1);
    EXPECT_TRUE(g->catchObj);
    Move({2, 0.5f});
    Step(1);
    GameObject* holder = g->gameObject()->parentObject();
    EXPECT_FLOAT_EQ(holder->transform().position().x, 0);  // x does not move: moveX is 0
    EXPECT_NEAR(holder->transform().position().y, 0.5f, 0.01f);
    float before = Y(g);
    Step(5);
    EXPECT_GT(Y(g), before);  // still swinging up inside the holder
    Up({2, 0.5f});
    Step(1);
}

TEST_F(GimmickTest, AGimmickWithoutBoundsIsGrabbedButStaysPut) {
    auto* g = Gimmick("Block", {1, 1});
    Step(1);
    Down({1, 1});
    Step(1);
    EXPECT_TRUE(g->catchObj);
    Move({-2, -2});
    Step(1);
    EXPECT_FLOAT_EQ(X(g), 1);
    EXPECT_FLOAT_EQ(Y(g), 1);
    Up({-2, -2});
    Step(1);
    EXPECT_FALSE(g->catchObj);
}

// A drag lost with the window's focus lets the gimmick go where it was: the pointer moving
// afterwards (the mouse coming back over the window) carries nothing.
TEST_F(GimmickTest, ALostDragLetsTheGimmickGoWhereItWas) {
    auto* g = Gimmick("Slider", {0, 0}, 3, 0);
    Step(1);
    Down({0, 0});
    Step(1);
    Move({1, 0});
    Step(1);
    ASSERT_TRUE(g->catchObj);
    Input::PointerCancel();
    Step(1);
    EXPECT_FALSE(g->catchObj);
    Move({-2, 0});
    Step(3);
    EXPECT_NEAR(X(g), 1, 0.01f);
}

TEST_F(GimmickTest, APressBesideTheGimmickGrabsNothing) {
    auto* g = Gimmick("Slider", {0, 0}, 3, 0);
    Step(1);
    Drag({2, 2}, {3, 2});
    EXPECT_FALSE(g->catchObj);
    EXPECT_FLOAT_EQ(X(g), 0);
}

class HandleTest : public GimmickTest {
  protected:
    void SetUp() override {
        GimmickTest::SetUp();
        g = Gimmick("Slider", {0, 2}, 3, 0);
        // The handle's collider sits below the gimmick; its object is moved onto it.
        handle = CreateGameObject("Handle");
        handle->transform().SetPosition({4, -4, 0});
        auto* box = handle->AddComponent<BoxCollider2D>();
        box->SetSize({0.6f, 0.6f});
        box->SetOffset({0, -1});
        box->SetIsTrigger(true);
        g->gimmickCtrl = Ref<GameObject>(handle);
        Step(1);
    }
    MoveObjectController* g = nullptr;
    GameObject* handle = nullptr;
};

TEST_F(HandleTest, TheHandleJoinsTheGimmickAndAPressOnItGrabs) {
    EXPECT_EQ(handle->parentObject(), g->gameObject());
    EXPECT_NEAR(handle->transform().position().x, 0, 1e-5f);
    EXPECT_NEAR(handle->transform().position().y, 2, 1e-5f);
    Drag({0, 1}, {-2, 1});
    EXPECT_NEAR(X(g), -2, 0.01f);
}

TEST_F(HandleTest, AfterTheStartPressesNeitherGrabNorDragAndTheHandleIsHidden) {
    gm->GameStart();
    EXPECT_TRUE(g->isStarted);
    EXPECT_FALSE(handle->activeSelf());
    Drag({0, 2}, {2, 2});
    EXPECT_FALSE(g->catchObj);
    EXPECT_FLOAT_EQ(X(g), 0);
}

TEST_F(HandleTest, InitializeAfterPlayReturnsToThePreparationPhase) {
    g->transform().SetLocalEulerAngles({0, 0, 30});
    g->moveY = 1;
    g->speedY = 2;
    Step(1);
    g->transform().SetLocalEulerAngles({0, 0, 0});  // start rotation was taken before
    gm->GameStart();
    Step(40);  // moving up, then back: signs and position changed
    g->transform().SetLocalEulerAngles({0, 0, 75});
    g->signX = -1;
    gm->Initialize();
    EXPECT_FALSE(g->isStarted);
    EXPECT_EQ(g->signX, 1);
    EXPECT_EQ(g->signY, 1);
    Vector3 local = g->transform().localPosition();
    EXPECT_FLOAT_EQ(local.x, 0);
    EXPECT_FLOAT_EQ(local.y, 0);
    EXPECT_NEAR(g->transform().localEulerAngles().z, g->startRotate.z, 1e-3f);
    EXPECT_TRUE(handle->activeSelf());
    g->moveY = 0;
    Drag({0, 1}, {1, 1});  // the handle grabs again
    EXPECT_NEAR(X(g), 1, 0.01f);
}

TEST_F(GimmickTest, InitializeActivatesTheHolder) {
    auto* g = Gimmick("Block", {0, 0});
    Step(1);
    GameObject* holder = g->gameObject()->parentObject();
    holder->SetActive(false);
    g->Initialize();
    EXPECT_TRUE(holder->activeSelf());
}

TEST_F(GimmickTest, SetStartPosReturnsToTheStartPositionAndKeepsThePresentRotation) {
    auto* g = Gimmick("Enemy", {0, 0});
    g->transform().SetLocalPosition({0.5f, -0.25f, 0});
    Step(1);
    g->transform().SetLocalPosition({2, 2, 0});
    g->transform().SetLocalEulerAngles({0, 0, 40});
    g->setstartPos();
    Vector3 local = g->transform().localPosition();
    EXPECT_FLOAT_EQ(local.x, 0.5f);
    EXPECT_FLOAT_EQ(local.y, -0.25f);
    EXPECT_NEAR(g->transform().localEulerAngles().z, 40, 1e-3f);
    EXPECT_NEAR(g->startRotate.z, 40, 1e-3f);
}

struct NameCase {
    const char* name;
    int32_t pattern;
};

class PatternTest : public GimmickTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(PatternTest, ThePatternIsEveryDigitOfTheName) {
    auto* g = Gimmick(GetParam().name, {0, 0});
    Step(1);
    EXPECT_EQ(g->pattern, GetParam().pattern);
    EXPECT_TRUE(Log::Contains(GetParam().name));  // the name goes to the debug log
}

INSTANTIATE_TEST_SUITE_P(Names, PatternTest,
                         ::testing::Values(NameCase{"Rock_3", 3},
                                           NameCase{"decoration_12(moved)", 12},
                                           NameCase{"wall2x_1", 21}, NameCase{"Block", -1},
                                           NameCase{"limestone_99999999999", -1}));

TEST_F(GimmickTest, APlainBlockDropsTheMovementItWasGiven) {
    auto* block = Gimmick<DontMoveController>("Block", {1, 0}, 3, 5, 3, 5);
    Step(60);
    EXPECT_FLOAT_EQ(X(block), 1);
    EXPECT_FLOAT_EQ(Y(block), 0);
    EXPECT_EQ(block->moveX, 0);
    EXPECT_EQ(block->speedY, 0);
}

TEST_F(GimmickTest, StartAndInitializeReachOnlyGimmicksOnActiveObjects) {
    auto* shown = Gimmick("Shown", {0, 0});
    auto* hidden = Gimmick("Hidden", {2, 0});
    Step(1);
    hidden->gameObject()->parentObject()->SetActive(false);
    gm->GameStart();
    EXPECT_TRUE(shown->isStarted);
    EXPECT_FALSE(hidden->isStarted);
}

struct SeCase {
    int32_t type;
    const char* clip;  // nullptr: nothing plays
};

class GimmickSe : public GimmickTest, public ::testing::WithParamInterface<SeCase> {};

TEST_P(GimmickSe, PlaysTheSoundOfItsType) {
    auto* se = CreateGameObject("Gimmick")->AddComponent<GimmickSeController>();
    se->type = static_cast<GimmickSeController::SE_TYPE>(GetParam().type);
    Step(1);
    Audio::ClearEvents();
    se->PlaySe();
    int plays = 0;
    for (auto& e : Audio::Events()) plays += e.kind != Audio::Event::Kind::Stop;
    if (GetParam().clip) {
        EXPECT_EQ(Audio::CountPlays(GetParam().clip), 1);
        EXPECT_EQ(plays, 1);
    } else {
        EXPECT_EQ(plays, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Types, GimmickSe,
                         ::testing::Values(SeCase{0, "Sounds/bounceHalf"},
                                           SeCase{1, "Sounds/bounce1"},
                                           SeCase{2, "Sounds/noBounce"}, SeCase{3, nullptr},
                                           SeCase{4, "Sounds/spring"}, SeCase{5, nullptr},
                                           SeCase{17, nullptr}));

}  // namespace
