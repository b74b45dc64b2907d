// Walls and rocks as their templates build them: names giving sides, shapes and designs,
// the bouncing wall's flash, the breakable wall's hit points, and the rock's spin.
#include <algorithm>
#include <cmath>

#include "gimmick/BoundWallController.h"
#include "gimmick/BreakWallController.h"
#include "gimmick/RockController.h"
#include "gimmick/WallController.h"
#include "gimmick/gimmick_fixture.h"
#include "platform/animation/animation.h"
#include "platform/render/graphics.h"

namespace {

using KIND = GimmickInfo::GIMMICK_TYPE;

class WallsAndRocks : public GimmickTest {
  protected:
    // A template copy with its holder at `at`, turned by `degrees`.
    GameObject* Build(const std::string& path, Vector2 at = {0, 0}, float degrees = 0) {
        GameObject* o = Instantiate(TemplateRef(path));
        EXPECT_NE(o, nullptr) << path;
        if (!o) return nullptr;
        o->transform().SetPosition({at.x, at.y, 0});
        o->transform().SetLocalEulerAngles({0, 0, degrees});
        return o;
    }
    GameObject* Sun(Vector2 at) {
        GameObject* sun = CreateGameObject("Ball");
        sun->tag = "Ball";
        sun->transform().SetPosition({at.x, at.y, 0});
        return sun;
    }
    static Collision2D Hit(GameObject* by, std::vector<Vector2> points) {
        Collision2D c;
        c.gameObject = by;
        c.contacts = std::move(points);
        return c;
    }
    int CountRoots(const std::string& name) {
        int n = 0;
        for (auto& o : SceneManager::GetActiveScene()->roots())
            n += o->name == name && !o->pendingDestroy();
        return n;
    }
};

struct WallCase {
    const char* path;
    float side, design;
};

class WallNames : public WallsAndRocks, public ::testing::WithParamInterface<WallCase> {};

TEST_P(WallNames, SideAndDesignComeFromTheName) {
    GameObject* wall = Build(GetParam().path);
    Step(1);
    auto* w = wall->GetComponentInChildren<WallController>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->WallSide, GetParam().side);
    EXPECT_EQ(w->WallPattern, GetParam().design);
    EXPECT_EQ(wall->GetComponentInChildren<MoveObjectController>(),
              nullptr);  // walls are no gimmicks
}

INSTANTIATE_TEST_SUITE_P(Templates, WallNames,
                         ::testing::Values(WallCase{"Yokai/Walls/wallL_4", -1, 4},
                                           WallCase{"Yokai/Walls/wallL_1", -1, 1},
                                           WallCase{"Yokai/Walls/wallR_3", 1, 3},
                                           WallCase{"Yokai/Walls/wallN_2", 0, 2},
                                           WallCase{"Yokai/Walls/wallN_4", 0, 4}));

struct GimmickTemplate {
    const char* path;
    KIND kind;
    int32_t pattern;  // the design number the builder chose the template by
};

class Templates : public WallsAndRocks, public ::testing::WithParamInterface<GimmickTemplate> {};

TEST_P(Templates, CarryTheirKindAndReportTheirDesignNumber) {
    GameObject* g = Build(GetParam().path);
    Step(1);
    auto* m = g->GetComponentInChildren<MoveObjectController>(true);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->type, GetParam().kind);
    EXPECT_EQ(m->pattern, GetParam().pattern);
    EXPECT_EQ(m->gameObject()->parentObject(), g);  // the holder is the template's root
}

INSTANTIATE_TEST_SUITE_P(
    All, Templates,
    ::testing::Values(GimmickTemplate{"Yokai/Rocks/Rock_1", KIND::ROCK, 1},
                      GimmickTemplate{"Yokai/Rocks/Rock_4", KIND::ROCK, 4},
                      GimmickTemplate{"Yokai/BoundWalls/boundWall_2", KIND::BoundObj, 2},
                      GimmickTemplate{"Yokai/BoundWalls/boundWallCircle", KIND::BoundObj, -1},
                      GimmickTemplate{"Yokai/BreakWall", KIND::BREAKWALL, -1},
                      GimmickTemplate{"Yokai/Candle", KIND::CANDLE, -1},
                      GimmickTemplate{"Yokai/Bluefire", KIND::FIRE, -1},
                      GimmickTemplate{"Yokai/Decoration/decoration_3", KIND::DECORATION, 3},
                      GimmickTemplate{"Yokai/Limestones/limestone_2", KIND::LIMESTONE, 2},
                      GimmickTemplate{"Yokai/Block", static_cast<KIND>(12), -1}));

// Every numbered design the stage builder can ask for exists and reports its own number.
TEST_F(WallsAndRocks, EveryNumberedDesignReportsTheNumberItIsBuiltBy) {
    struct Family {
        const char* prefix;
        int designs;
    };
    for (Family f :
         {Family{"Yokai/Rocks/Rock_", 4}, Family{"Yokai/BoundWalls/boundWall_", 4},
          Family{"Yokai/Decoration/decoration_", 4}, Family{"Yokai/Limestones/limestone_", 3}}) {
        for (int n = 1; n <= f.designs; ++n) {
            std::string path = f.prefix + std::to_string(n);
            SCOPED_TRACE(path);
            GameObject* g = Build(path);
            ASSERT_NE(g, nullptr);
            Step(1);
            EXPECT_EQ(g->GetComponentInChildren<MoveObjectController>()->pattern, n);
            if (auto* b = g->GetComponentInChildren<BoundWallController>()) {
                EXPECT_EQ(b->BoundShapePattern, n);
            }
            if (auto* r = g->GetComponentInChildren<RockController>()) {
                EXPECT_EQ(r->RockPattern, n);
            }
        }
    }
    for (const char* side : {"L", "R", "N"}) {
        for (int n = 1; n <= 4; ++n) {
            std::string path = std::string("Yokai/Walls/wall") + side + "_" + std::to_string(n);
            SCOPED_TRACE(path);
            GameObject* g = Build(path);
            ASSERT_NE(g, nullptr);
            Step(1);
            auto* w = g->GetComponent<WallController>();
            ASSERT_NE(w, nullptr);  // on the root: the builder names the root after the template
            EXPECT_EQ(w->WallPattern, n);
            EXPECT_EQ(w->WallSide, *side == 'L' ? -1.f : *side == 'R' ? 1.f : 0.f);
        }
    }
    EXPECT_FALSE(Log::Contains("error"));
}

struct BoundCase {
    const char* path;
    const char* rename;  // "" keeps the template's name
    float shape;
};

class BoundShapes : public WallsAndRocks, public ::testing::WithParamInterface<BoundCase> {};

TEST_P(BoundShapes, ShapeNumberIsTheDigitAfterBoundWall) {
    GameObject* g = Build(GetParam().path);
    auto* b = g->GetComponentInChildren<BoundWallController>();
    ASSERT_NE(b, nullptr);
    if (*GetParam().rename) b->gameObject()->name = GetParam().rename;
    Step(1);
    EXPECT_EQ(b->BoundShapePattern, GetParam().shape);
}

INSTANTIATE_TEST_SUITE_P(Names, BoundShapes,
                         ::testing::Values(BoundCase{"Yokai/BoundWalls/boundWall_1", "", 1},
                                           BoundCase{"Yokai/BoundWalls/boundWall_4", "", 4},
                                           BoundCase{"Yokai/BoundWalls/boundWall_1", "boundWall_12",
                                                     1},
                                           BoundCase{"Yokai/BoundWalls/boundWallCircle", "", -1}));

TEST_F(WallsAndRocks, NamesWithoutTheirNumbersAreReportedAsTemplateErrors) {
    GameObject* wall = Build("Yokai/Walls/wallN_1");
    wall->name = "wallN";
    auto* bound =
        Build("Yokai/BoundWalls/boundWall_2")->GetComponentInChildren<BoundWallController>();
    bound->gameObject()->name = "boundWall_x";
    auto* rock = Build("Yokai/Rocks/Rock_1")->GetComponentInChildren<RockController>();
    rock->gameObject()->name = "Rock";
    Step(1);
    EXPECT_TRUE(Log::Contains("error: wall \"wallN\""));
    EXPECT_TRUE(Log::Contains("error: bouncing wall \"boundWall_x\""));
    EXPECT_TRUE(Log::Contains("error: rock \"Rock\""));
    EXPECT_EQ(bound->BoundShapePattern, -1);
}

TEST_F(WallsAndRocks, ABouncingWallThrowsTheSunBackRingingAndFlashing) {
    GameObject* g = Build("Yokai/BoundWalls/boundWall_1", {0, -2});
    auto* b = g->GetComponentInChildren<BoundWallController>();
    // The sun as the ball template has it: radius 0.45, bounciness 0.3, gravity scale 3.
    GameObject* sun = Instantiate(TemplateRef("Prefabs/Ball"));
    sun->transform().SetPosition({0, 0.5f, 0});
    auto* rb = sun->GetComponent<Rigidbody2D>();
    Step(1);
    rb->SetGravityScale(3);
    float t = 0;
    while (Audio::CountPlays("Sounds/bounce1") == 0 && t < 2) {
        Step(1);
        t += kFrame;
    }
    ASSERT_EQ(Audio::CountPlays("Sounds/bounce1"), 1);
    Step(1);  // the flash starts on the frame of the hit and "Bound" is cleared again
    EXPECT_EQ(b->anim->currentState(), "Bound");
    EXPECT_FALSE(b->anim->GetBool("Bound"));
    float apex = -10;
    for (int i = 0; i < 60; ++i) {
        Step(1);
        apex = std::max(apex, sun->transform().position().y);
    }
    EXPECT_GT(apex, 0.0f);  // back up most of the 2.3-unit drop: the wall does bounce
}

TEST_F(WallsAndRocks, OnlyTheSunMakesABouncingWallRing) {
    GameObject* g = Build("Yokai/BoundWalls/boundWallCircle");
    auto* b = g->GetComponentInChildren<BoundWallController>();
    Step(1);
    b->OnCollisionEnter2D(Hit(CreateGameObject("Bomb"), {{0, 0.6f}}));
    EXPECT_EQ(Audio::CountPlays("Sounds/bounce1"), 0);
    EXPECT_FALSE(b->anim->GetBool("Bound"));
}

class BreakWall : public WallsAndRocks {
  protected:
    void SetUp() override {
        WallsAndRocks::SetUp();
        GameObject* g = Build("Yokai/BreakWall", {0, 1});
        wall = g->GetComponentInChildren<BreakWallController>();
        sun = Sun({0, 0});
        Step(1);
    }
    void HitOnce(std::vector<Vector2> points = {{0, 0.8f}}) {
        wall->OnCollisionEnter2D(Hit(sun, std::move(points)));
    }
    Color Look() { return wall->gameObject()->GetComponentInChildren<Renderer>()->materialColor; }
    BreakWallController* wall = nullptr;
    GameObject* sun = nullptr;
};

TEST_F(BreakWall, HitsLessThanHalfASecondApartCountOnce) {
    HitOnce();
    StepSeconds(0.3f);
    HitOnce();
    EXPECT_EQ(wall->HP, 2);
    EXPECT_TRUE(wall->hitnow);
    StepSeconds(0.25f);  // half a second after the counted hit
    EXPECT_FALSE(wall->hitnow);
    HitOnce();
    EXPECT_EQ(wall->HP, 1);
}

TEST_F(BreakWall, ThreeHitsBreakItDarkeningOnTheWay) {
    auto near = [](Color a, int r, int g, int b, int al) {
        return std::fabs(a.r - r / 255.f) < 1e-3f && std::fabs(a.g - g / 255.f) < 1e-3f &&
               std::fabs(a.b - b / 255.f) < 1e-3f && std::fabs(a.a - al / 255.f) < 1e-3f;
    };
    EXPECT_TRUE(near(Look(), 255, 255, 255, 255));
    HitOnce();
    Step(1);
    EXPECT_TRUE(near(Look(), 150, 0, 0, 150));
    StepSeconds(0.6f);
    HitOnce();
    Step(1);
    EXPECT_TRUE(near(Look(), 50, 0, 0, 100));
    EXPECT_TRUE(wall->gameObject()->activeSelf());
    StepSeconds(0.6f);
    HitOnce();
    EXPECT_EQ(wall->HP, 0);
    Step(1);
    EXPECT_FALSE(wall->gameObject()->activeSelf());
    EXPECT_TRUE(wall->gameObject()->parentObject()->activeSelf());  // only the wall itself goes
}

TEST_F(BreakWall, EachContactPointShowsAnEffectAndTheCollisionCostsOnePoint) {
    HitOnce({{-0.3f, 0.8f}, {0.3f, 0.8f}});
    EXPECT_EQ(wall->HP, 2);
    EXPECT_EQ(CountRoots("BreakPieces"), 2);
    StepSeconds(1.1f);  // each effect goes after a second
    EXPECT_EQ(CountRoots("BreakPieces"), 0);
}

TEST_F(BreakWall, OnlyTheSunDamagesItButEveryToucherIsLogged) {
    GameObject* bomb = CreateGameObject("BombHeavy");
    wall->OnCollisionEnter2D(Hit(bomb, {{0, 0.8f}}));
    EXPECT_EQ(wall->HP, 3);
    EXPECT_TRUE(Log::Contains("BombHeavy"));
}

TEST_F(BreakWall, SetHPMakesItWholeAgain) {
    HitOnce();
    wall->setHP();
    EXPECT_EQ(wall->HP, 3);
    EXPECT_FALSE(wall->hitnow);
    HitOnce();  // counts at once: the interval was cleared
    EXPECT_EQ(wall->HP, 2);
}

TEST_F(WallsAndRocks, ARockAt90DegreesStartsItsSpinFromTheQuaternionZ) {
    GameObject* g = Build("Yokai/Rocks/Rock_2", {0, 0}, 90);
    auto* rock = g->GetComponentInChildren<RockController>();
    rock->RotateSpeed = 2;
    Step(1);
    EXPECT_EQ(rock->RockPattern, 2);
    float first = std::sin(45 * kDeg2Rad) + 2;  // about 2.7, not 92
    EXPECT_NEAR(rock->angle, first, 1e-4f);
    EXPECT_NEAR(rock->transform().eulerAngles().z, first, 1e-3f);
    Time::SetTimeScale(0);  // the spin is per frame and goes on while paused
    Step(3);
    EXPECT_NEAR(rock->angle, first + 6, 1e-4f);
    EXPECT_NEAR(rock->transform().eulerAngles().z, first + 6, 1e-3f);
}

TEST_F(WallsAndRocks, ARockWithoutSpinKeepsItsHoldersRotation) {
    GameObject* g = Build("Yokai/Rocks/Rock_3", {1, 1}, 30);
    auto* rock = g->GetComponentInChildren<RockController>();
    Step(30);
    EXPECT_NEAR(rock->transform().eulerAngles().z, 30, 1e-3f);
}

TEST_F(WallsAndRocks, WallsAndRocksKnockWhenTheSunHitsThem) {
    auto* wall = Build("Yokai/Walls/wallN_1")->GetComponentInChildren<WallController>();
    auto* rock = Build("Yokai/Rocks/Rock_1", {3, 3})->GetComponentInChildren<RockController>();
    Step(1);
    wall->OnCollisionEnter2D(Hit(Sun({0, 0.5f}), {{0, 0.2f}}));
    rock->OnCollisionEnter2D(Hit(Sun({3, 3.5f}), {{3, 3.4f}}));
    rock->OnCollisionEnter2D(Hit(CreateGameObject("Scissors"), {{3, 3.4f}}));
    EXPECT_EQ(Audio::CountPlays("Sounds/collide"), 2);
}

}  // namespace
