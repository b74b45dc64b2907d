// The four enemies on their real templates: reach, chase and facing, pull, the eye, and the
// harmful areas failing the stage.
#include "device_fixture.h"
#include "gimmick/ChaseEnemyController.h"
#include "gimmick/InhaleEnemyController.h"
#include "gimmick/JumpEnemyController.h"
#include "gimmick/medamaController.h"

namespace {

class Enemies : public DeviceTest {};

TEST_F(Enemies, JumpingEnemyNoticesTheSunWithinSixUnitsTimesItsScale) {
    // Exactly at the reach is within it, in every direction: up-left of the enemy the float
    // sum of squares comes to 6.0000005, and a fused multiply-add does the same up-right.
    struct Case {
        float scale, distance;
        Vector2 direction;
        bool jumps;
    };
    const Vector2 upRight{0.6f, 0.8f}, upLeft{-0.6f, 0.8f}, right{1, 0};
    const Case cases[] = {
        {1, 6, upRight, true},      {1, 6, upLeft, true},      {1, 6, right, true},
        {1, 6.01f, upRight, false}, {1, 6.01f, upLeft, false}, {0.5f, 6, upRight, true},
        {2, 12, upRight, true},     {2, 12, upLeft, true},     {2, 12.01f, upRight, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " at " << c.distance
                                        << " towards " << c.direction.x << ", " << c.direction.y);
        GameObject* holder = Place("Yokai/Enemys/JumpEnemy", {-3, -4});
        auto* e = Of<JumpEnemyController>(holder);
        e->transform().SetLocalScale({c.scale, c.scale, 1});
        BallController* sun =
            Sun({-3 + c.distance * c.direction.x, -4 + c.distance * c.direction.y}, true);
        Step(2);
        EXPECT_EQ(AnimBool(e->anim, "Jumping"), c.jumps);
        EXPECT_EQ(AnimBool(e->anim, "Notice"), c.jumps);
        if (c.jumps) {
            // Out of reach again: it stops jumping but stays alert.
            Teleport(sun, {-3, 9});
            Step(2);
            EXPECT_FALSE(AnimBool(e->anim, "Jumping"));
            EXPECT_TRUE(AnimBool(e->anim, "Notice"));
        }
        Destroy(holder);
        Destroy(sun->gameObject());
        Step(1);
    }
}

TEST_F(Enemies, JumpingEnemyLooksForALaterSunAndItsJumpLiftsTheHarmfulArea) {
    GameObject* holder = Place("Yokai/Enemys/JumpEnemy", {0, -4});
    auto* e = Of<JumpEnemyController>(holder);
    Step(3);
    EXPECT_FALSE(e->player);
    Sun({2, -4}, true);
    Step(2);
    EXPECT_TRUE(e->player);
    Transform* hurt = e->transform().Find("Sprite/Hurt");
    ASSERT_NE(hurt, nullptr);
    float low = hurt->position().y, high = low;
    for (int i = 0; i < 60; ++i) {
        Step(1);
        high = std::max(high, hurt->position().y);
    }
    EXPECT_GT(high - low, 1.2f);
}

TEST_F(Enemies, ChasingEnemyFliesAtTheSunWithinFiveUnitsFacingItsWay) {
    struct Case {
        float distance;
        bool chases;
    };
    for (const Case& c : {Case{5, true}, Case{5.01f, false}}) {
        SCOPED_TRACE(c.distance);
        GameObject* holder = Place("Yokai/Enemys/ChaseEnemy", {-3, 0});
        auto* e = Of<ChaseEnemyController>(holder);
        BallController* sun = Sun({-3 + c.distance, 0}, true);
        Step(1);
        e->player = Ref<GameObject>(sun->gameObject());
        e->bc = Ref<BallController>(sun);
        Step(1);
        auto* rb = e->gameObject()->GetComponent<Rigidbody2D>();
        EXPECT_EQ(AnimBool(e->anim, "Noticed"), c.chases);
        if (c.chases) {
            EXPECT_NEAR(rb->velocity().x, 1.9f, 1e-4f);
            EXPECT_NEAR(rb->velocity().y, 0, 1e-4f);
            Step(20);
            EXPECT_GT(X(e), -2.8f);
            EXPECT_NEAR(e->transform().eulerAngles().z, 270, 0.05f)
                << "moving right it faces right: -90";
        } else {
            EXPECT_EQ(rb->velocity(), Vector2(0, 0));
            Step(20);
            EXPECT_NEAR(X(e), -3, 1e-4f);
        }
        Destroy(holder);
        Destroy(sun->gameObject());
        Step(1);
    }
}

TEST_F(Enemies, ChasingEnemyKeepsItsFacingForMovesOfAHundredthOrLess) {
    GameObject* holder = Place("Yokai/Enemys/ChaseEnemy", {0, 0});
    auto* e = Of<ChaseEnemyController>(holder);
    BallController* sun = Sun({0, 3}, true);
    Step(1);
    e->player = Ref<GameObject>(sun->gameObject());
    e->bc = Ref<BallController>(sun);
    e->transform().SetEulerAngles({0, 0, 45});
    Time::SetTimeScale(0);  // nothing moves; only the chase step's bookkeeping runs
    struct Case {
        float moved;
        float z;
    };
    for (const Case& c : {Case{0.009f, 45}, Case{0.011f, 270}}) {
        e->prev = e->transform().position().xy() - Vector2{c.moved, 0};
        Step(1);
        EXPECT_NEAR(e->transform().eulerAngles().z, c.z, 0.05f) << c.moved;
    }
}

TEST_F(Enemies, ChasingEnemyEatsADeadSunAndStops) {
    GameObject* holder = Place("Yokai/Enemys/ChaseEnemy", {0, 0});
    auto* e = Of<ChaseEnemyController>(holder);
    BallController* sun = Sun({2, 0}, true);
    Step(1);
    e->player = Ref<GameObject>(sun->gameObject());
    e->bc = Ref<BallController>(sun);
    Step(5);
    sun->status = BallController::STATUS::DEAD;
    Step(1);
    EXPECT_TRUE(AnimBool(e->anim, "Eat"));
    EXPECT_EQ(e->gameObject()->GetComponent<Rigidbody2D>()->velocity(), Vector2(0, 0));
    sun->status = BallController::STATUS::NORMAL;
    Step(1);
    EXPECT_TRUE(AnimBool(e->anim, "Eat")) << "nothing clears Eat";
}

TEST_F(Enemies, InhalingEnemyPullsTheSunATenthEveryFrameEvenWhilePaused) {
    GameObject* holder = Place("Yokai/Enemys/InhaleEnemy", {0, 0});
    auto* e = Of<InhaleEnemyController>(holder);
    BallController* sun = Sun({1.5f, 0});
    Body(sun)->SetGravityScale(0);
    Step(2);
    ASSERT_TRUE(e->inhale);
    EXPECT_TRUE(AnimBool(e->anim, "Notice"));
    Time::SetTimeScale(0);
    Vector2 v0 = Body(sun)->velocity();
    Step(30);
    Vector2 dv = Body(sun)->velocity() - v0;
    EXPECT_NEAR(dv.x, -3.0f, 1e-3f);
    EXPECT_NEAR(dv.y, 0, 1e-3f);
    Time::SetTimeScale(1);

    // A dead sun is not pulled; once out of reach, neither is a live one.
    sun->status = BallController::STATUS::DEAD;
    v0 = Body(sun)->velocity();
    Step(1);
    Time::SetTimeScale(0);
    v0 = Body(sun)->velocity();
    Step(10);
    EXPECT_EQ(Body(sun)->velocity(), v0);
    Time::SetTimeScale(1);
    sun->status = BallController::STATUS::NORMAL;
    Body(sun)->SetVelocity({0, 0});
    Teleport(sun, {0, 6});
    Step(2);
    EXPECT_FALSE(e->inhale);
    EXPECT_FALSE(AnimBool(e->anim, "Notice"));
}

TEST_F(Enemies, EyeFollowsTheSunRoundItsCircleAndRisesAfterAFailure) {
    GameObject* holder = Place("Yokai/Medama", {0, 0});
    auto* m = Of<medamaController>(holder);
    BallController* sun = Sun({0, 5}, true);
    Step(2);
    struct Case {
        Vector2 sun;
        Vector2 eye;
    };
    const Case cases[] = {{{0, 5}, {0, 0.3f}}, {{0, -5}, {0, -1.3f}}, {{4, 0}, {0.8f, -0.5f}}};
    for (const auto& c : cases) {
        Teleport(sun, c.sun);
        Step(1);
        Vector3 eye = m->eye->transform().localPosition();
        EXPECT_NEAR(eye.x, c.eye.x, 1e-4f) << c.sun.x << ", " << c.sun.y;
        EXPECT_NEAR(eye.y, c.eye.y, 1e-4f) << c.sun.x << ", " << c.sun.y;
    }
    Teleport(sun, {0, -5});
    Step(1);
    gm->status = GameMaster::STATUS::FAILED;
    int frames = 0;
    while (m->eye->transform().localPosition().y < -0.5f && frames < 200) {
        Step(1);
        ++frames;
    }
    EXPECT_NEAR(frames, 80, 2);
    EXPECT_TRUE(AnimBool(m->anim, "Failed"));
    Step(20);
    EXPECT_NEAR(m->eye->transform().localPosition().y, -0.5f, 0.011f)
        << "it stops level with the centre";
    gm->status = GameMaster::STATUS::START;
    Step(1);
    EXPECT_FALSE(AnimBool(m->anim, "Failed"));
}

TEST_F(Enemies, TouchingAnyEnemyFailsTheStage) {
    const char* templates[] = {"Yokai/Enemys/JumpEnemy", "Yokai/Enemys/ChaseEnemy",
                               "Yokai/Enemys/InhaleEnemy", "Yokai/Medama"};
    for (const char* t : templates) {
        SCOPED_TRACE(t);
        gm->status = GameMaster::STATUS::START;
        GameObject* holder = Place(t, {0, -3});
        BallController* sun = Sun({0, 0.5f});
        Body(sun)->SetGravityScale(3);
        float waited = 0;
        while (sun->status != BallController::STATUS::DEAD && waited < 3) {
            Step(1);
            waited += kFrame;
        }
        EXPECT_EQ(sun->status, BallController::STATUS::DEAD);
        EXPECT_EQ(gm->status, GameMaster::STATUS::FAILED);
        Destroy(holder);
        Destroy(sun->gameObject());
        Step(1);
    }
}

// A bomb caught by a night spirit fails the run like the sun, but it is no sun: it fizzles
// out (no face, no explosion later from its fuse) and its animator knows the "Failed" cue.
TEST_F(Enemies, ABombCaughtByAnEnemyFizzlesOutWithoutAnErrorOrABlast) {
    const char* bombs[] = {"Prefabs/Bomb", "Prefabs/BombLight", "Prefabs/BombHeavy",
                           "Prefabs/BombTime"};
    for (const char* t : bombs) {
        SCOPED_TRACE(t);
        Log::ClearRecent();
        gm->status = GameMaster::STATUS::START;
        GameObject* holder = Place("Yokai/Enemys/ChaseEnemy", {0, -3});
        GameObject* bomb =
            Instantiate(TemplateRef(t), Vector3{0, -1.5f, 0}, Quaternion::Identity());
        ASSERT_NE(bomb, nullptr);
        Ref<GameObject> kept(bomb);
        auto* bc = bomb->GetComponent<BallController>();
        auto* anim = bomb->GetComponent<Animator>();
        bc->SetStart();
        float waited = 0;
        while (bc->status != BallController::STATUS::DEAD && waited < 3) {
            Step(1);
            waited += kFrame;
        }
        ASSERT_EQ(bc->status, BallController::STATUS::DEAD);
        EXPECT_EQ(gm->status, GameMaster::STATUS::FAILED);
        Step(1);
        EXPECT_EQ(anim->currentState(), "Fizzle");
        // Past every fuse and countdown: the caught bomb goes quietly.
        StepSeconds(2.1f);
        EXPECT_FALSE(kept) << "a failing thrown object is removed 2 s after it is caught";
        StepSeconds(3.0f);
        EXPECT_FALSE(Log::Contains("GameOver"));
        for (const std::string& line : Log::Recent())
            EXPECT_EQ(line.find("Animator"), std::string::npos) << line;
        Destroy(holder);
        Step(1);
    }
}

}  // namespace
