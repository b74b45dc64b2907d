// Bodies: gravity and the fixed step, forces, bounce, kinematic switching, transform
// synchronisation under re-parenting, loading from templates, determinism.
#include <cmath>
#include <limits>

#include "physics_support.h"
#include "platform/core/time.h"

ContactLog& Contacts() {
    static ContactLog log;
    return log;
}
SUNRISE_DEFINE_TYPE(ContactRecorder, Behaviour, )

namespace {
constexpr float kG = 9.81f;

// Semi-implicit Euler over n fixed steps: what Box2D gives for free fall from rest.
float FallAfterSteps(int n, float g, float dt) { return g * dt * dt * n * (n + 1) / 2; }

struct FrameRateCase {
    const char* name;
    float frameTime;
    int frames;  // one second in all cases
};

class FreeFall : public PhysicsTest, public ::testing::WithParamInterface<FrameRateCase> {};

TEST_P(FreeFall, OneSecondMatchesGravityTimesScaleWhateverTheFrameRate) {
    const float scale = 3;
    Rigidbody2D* rb = Ball("Ball", {0, 100}, 0.5f, scale);
    Run(GetParam().frames, GetParam().frameTime);
    // Fifty steps of 0.02 s, however the second was cut into frames.
    EXPECT_NEAR(rb->velocity().y, -kG * scale * 1.0f, 1e-3f);
    EXPECT_NEAR(rb->velocity().x, 0, 1e-6f);
    EXPECT_NEAR(rb->gameObject()->transform().position().y,
                100 - FallAfterSteps(50, kG * scale, 0.02f), 1e-3f);
    EXPECT_FLOAT_EQ(rb->position().y, rb->gameObject()->transform().position().y);
}

INSTANTIATE_TEST_SUITE_P(Rates, FreeFall,
                         ::testing::Values(FrameRateCase{"Fixed50", 0.02f, 50},
                                           FrameRateCase{"Screen60", 1 / 60.f, 60},
                                           FrameRateCase{"Slow25", 0.04f, 25}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, NoStepWhileTheTimeScaleIsZero) {
    Rigidbody2D* rb = Ball("Ball", {0, 10});
    Run(5);
    Vector2 before = rb->position();
    Vector2 v = rb->velocity();
    Time::SetTimeScale(0);
    Run(30);
    EXPECT_EQ(rb->position(), before);
    EXPECT_EQ(rb->velocity(), v);
    Time::SetTimeScale(1);
    Run(1);
    EXPECT_LT(rb->position().y, before.y);
}

struct ForceCase {
    const char* name;
    bool beforeFirstStep;  // added right after the body was made, as a thrower does
};
class ContinuousForce : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ContinuousForce, ChangesVelocityByForceTimesStepOverMassOnce) {
    Rigidbody2D* rb = Ball("Ball", {0, 0}, 0.5f, 0);
    const float mass = kPi * 0.25f;  // unit density over a circle of radius 0.5
    if (!GetParam().beforeFirstStep) {
        Run(1);
        ASSERT_EQ(rb->velocity(), Vector2{});
    }
    EXPECT_NEAR(rb->mass(), mass, 1e-5f);
    rb->AddForce({0, 400});
    Run(1);
    const float dv = 400 * 0.02f / mass;
    EXPECT_NEAR(rb->velocity().y, dv, 1e-3f);
    Run(3);  // cleared after its step
    EXPECT_NEAR(rb->velocity().y, dv, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(When, ContinuousForce,
                         ::testing::Values(ForceCase{"OnALiveBody", false},
                                           ForceCase{"BeforeTheFirstStep", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, ForcesAddedInOneFrameAddUpAndPauseKeepsThemPending) {
    Rigidbody2D* rb = Ball("Ball", {0, 0}, 0.5f, 0);
    Run(1);
    rb->AddForce({0, 100});
    rb->AddForce({0, 300});
    Time::SetTimeScale(0);
    Run(3);
    EXPECT_EQ(rb->velocity(), Vector2{});
    Time::SetTimeScale(1);
    Run(1);
    EXPECT_NEAR(rb->velocity().y, 400 * 0.02f / rb->mass(), 1e-3f);
}

TEST_F(PhysicsTest, ImpulseChangesVelocityAtOnceAndTorqueTurnsTheBody) {
    Rigidbody2D* rb = Ball("Ball", {0, 0}, 0.5f, 0);
    Run(1);
    rb->AddForce({2, 0}, ForceMode2D::Impulse);
    EXPECT_NEAR(rb->velocity().x, 2 / rb->mass(), 1e-4f);
    rb->AddTorque(1);
    Run(10);
    EXPECT_GT(rb->angularVelocity(), 0);
    EXPECT_GT(Mathf::Repeat360(rb->gameObject()->transform().eulerAngles().z), 0);
    EXPECT_NEAR(rb->gameObject()->transform().eulerAngles().z, Mathf::Repeat360(rb->rotation()),
                1e-2f);
}

TEST_F(PhysicsTest, FrozenRotationIgnoresTorque) {
    Rigidbody2D* rb = Ball("Ball", {0, 0}, 0.5f, 0);
    rb->SetFreezeRotation(true);
    rb->AddTorque(50);
    Run(10);
    EXPECT_EQ(rb->angularVelocity(), 0);
    EXPECT_EQ(rb->gameObject()->transform().eulerAngles().z, 0);
}

TEST_F(PhysicsTest, BouncinessSetsTheRebound) {
    Rigidbody2D* bouncy = Ball("Bouncy", {0, 3});
    bouncy->gameObject()->GetComponent<CircleCollider2D>()->SetSharedMaterial({0.4f, 0.8f});
    Rigidbody2D* dull = Ball("Dull", {5, 3});
    Block("Ground", {0, -0.5f}, {20, 1});
    // Run both together: both drop the same height onto the same ground.
    float impact[2] = {0, 0}, rebound[2] = {0, 0};
    Rigidbody2D* balls[2] = {bouncy, dull};
    for (int f = 0; f < 60; ++f) {
        float before[2] = {bouncy->velocity().y, dull->velocity().y};
        Run(1);
        for (int k = 0; k < 2; ++k) {
            if (impact[k] == 0 && balls[k]->velocity().y > before[k] + 1) impact[k] = -before[k];
            if (impact[k] > 0) rebound[k] = std::max(rebound[k], balls[k]->velocity().y);
        }
    }
    ASSERT_GT(impact[0], 5);
    EXPECT_NEAR(rebound[0] / impact[0], 0.8f, 0.05f);
    EXPECT_LT(rebound[1], 0.05f);
    EXPECT_NEAR(dull->position().y, 0.5f, 0.02f);  // resting on the ground
}

TEST_F(PhysicsTest, KinematicSwitchStopsAFallingBodyAndDynamicLetsItFallAgain) {
    Rigidbody2D* rb = Ball("Ball", {0, 50});
    Run(20);
    ASSERT_LT(rb->velocity().y, -3);
    // The game's clear and failure moves: kinematic, then velocity zero.
    rb->SetKinematic(true);
    rb->SetVelocity({0, 0});
    Vector2 held = rb->position();
    Run(50);
    EXPECT_EQ(rb->position(), held);
    EXPECT_TRUE(rb->isKinematic());

    // A kinematic body keeps the velocity it is given and feels no gravity.
    rb->SetVelocity({1, 0});
    Run(50);
    EXPECT_NEAR(rb->position().x, held.x + 1, 1e-4f);
    EXPECT_NEAR(rb->position().y, held.y, 1e-6f);

    rb->SetKinematic(false);
    rb->SetVelocity({0, 0});
    Run(50);
    EXPECT_NEAR(rb->velocity().y, -kG, 1e-3f);
}

TEST_F(PhysicsTest, WritingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    Rigidbody2D* rb = Ball("Ball", {0, 0}, 0.5f, 0);
    rb->SetVelocity({1, 0});
    Run(10);
    rb->gameObject()->transform().SetPosition({-5, 7, 0});
    Run(1);
    EXPECT_NEAR(rb->position().x, -5 + 0.02f, 1e-4f);
    EXPECT_NEAR(rb->position().y, 7, 1e-5f);
    EXPECT_NEAR(rb->velocity().x, 1, 1e-6f);
}

TEST_F(PhysicsTest, BodyReparentedUnderATurningParentKeepsItsPlacementAndFollows) {
    GameObject* muzzle = Object("Muzzle", {2, 1});
    Rigidbody2D* rb = Ball("Ball", {3, 1}, 0.4f, 1);
    Run(5);  // falling a little
    rb->SetVelocity({0, 0});
    rb->SetGravityScale(0);
    Vector3 before = rb->gameObject()->transform().position();
    rb->gameObject()->transform().SetParent(&muzzle->transform(), true);
    Run(1);
    Vector3 after = rb->gameObject()->transform().position();
    EXPECT_NEAR(after.x, before.x, 1e-5f);
    EXPECT_NEAR(after.y, before.y, 1e-5f);

    // Put it at the muzzle's right, then turn the muzzle a quarter turn over 30 frames.
    rb->gameObject()->transform().SetLocalPosition({1, 0, 0});
    for (int i = 1; i <= 30; ++i) {
        muzzle->transform().SetLocalEulerAngles({0, 0, 3.f * i});
        Run(1);
        float a = 3.f * i * kDeg2Rad;
        EXPECT_NEAR(rb->position().x, 2 + std::cos(a), 1e-4f) << "frame " << i;
        EXPECT_NEAR(rb->position().y, 1 + std::sin(a), 1e-4f) << "frame " << i;
    }
    Vector3 local = rb->gameObject()->transform().localPosition();
    EXPECT_NEAR(local.x, 1, 1e-5f);  // no drift from write-backs
    EXPECT_NEAR(local.y, 0, 1e-5f);

    // Shot out: detached where it is, then pushed along the muzzle's x axis.
    rb->gameObject()->transform().SetParent(nullptr, true);
    rb->SetGravityScale(1);
    Vector3 right = muzzle->transform().right();
    rb->AddForce(Vector2{right.x, right.y} * 100);
    Vector2 start = rb->position();
    Run(1);
    Vector2 moved = rb->position() - start;
    EXPECT_NEAR(moved.x, 0, 1e-3f);
    EXPECT_GT(moved.y, 0.01f);
    EXPECT_NEAR(rb->gameObject()->transform().position().y, rb->position().y, 1e-5f);
}

// A static collider two levels down, at (2, 3): whatever moves above it moves its shape.
struct AncestorMoveCase {
    const char* name;
    void (*move)(Transform& grandparent, Transform& parent, Transform& elsewhere);
    Vector2 now;  // where the shape's centre is after the move
};

class AncestorMove : public PhysicsTest, public ::testing::WithParamInterface<AncestorMoveCase> {};

TEST_P(AncestorMove, MovesTheShapeOfAColliderBelowIt) {
    GameObject* grandparent = Object("Grandparent", {0, 3});
    GameObject* parent = Object("Parent", {1, 3}, &grandparent->transform());
    GameObject* elsewhere = Object("Elsewhere", {10, 0});
    BoxCollider2D* box = Block("Box", {0, 0}, {0.5f, 0.5f});
    box->transform().SetParent(&parent->transform(), false);
    box->transform().SetLocalPosition({1, 0, 0});
    Run(1);
    ASSERT_TRUE(box->OverlapPoint({2, 3}));

    GetParam().move(grandparent->transform(), parent->transform(), elsewhere->transform());
    Run(1);
    EXPECT_TRUE(box->OverlapPoint(GetParam().now));
    EXPECT_FALSE(box->OverlapPoint({2, 3}));
}

INSTANTIATE_TEST_SUITE_P(
    Moves, AncestorMove,
    ::testing::Values(
        AncestorMoveCase{"GrandparentMoved",
                         [](Transform& g, Transform&, Transform&) {
                             g.SetPosition({0, 5, 0});
                         },
                         {2, 5}},
        AncestorMoveCase{"ParentTurned",
                         [](Transform&, Transform& p, Transform&) {
                             p.SetLocalEulerAngles({0, 0, 90});
                         },
                         {1, 4}},
        AncestorMoveCase{"GrandparentScaled",
                         [](Transform& g, Transform&, Transform&) {
                             g.SetLocalScale({2, 2, 1});
                         },
                         {4, 3}},
        AncestorMoveCase{"ParentMovedUnderAnotherObject",
                         [](Transform&, Transform& p, Transform& e) { p.SetParent(&e, false); },
                         {12, 0}},
        AncestorMoveCase{"ParentMadeARoot",
                         [](Transform&, Transform& p, Transform&) { p.SetParent(nullptr, false); },
                         {2, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, DeactivatedBodyStopsAndReactivatedBodyGoesOn) {
    Rigidbody2D* rb = Ball("Ball", {0, 0});
    Run(10);
    Vector2 at = rb->position();
    rb->gameObject()->SetActive(false);
    Run(20);
    EXPECT_EQ(rb->gameObject()->transform().position().xy(), at);
    rb->gameObject()->SetActive(true);
    Run(1);
    EXPECT_LT(rb->position().y, at.y);
}

TEST_F(PhysicsTest, TemplateFieldsConfigureBodyAndCollider) {
    assets.Write("Thrown.json", R"({"name":"Thrown","layer":"Ball",
        "components":[{"type":"Rigidbody2D","gravityScale":3,"bodyType":0,"freezeRotation":true},
                      {"type":"CircleCollider2D","radius":0.4,"isTrigger":false,"offset":[0,0],"friction":0.4,"bounciness":0.2}]})");
    GameObject* o = Instantiate(TemplateRef("Thrown"), Vector3{0, 10, 0}, Quaternion::Identity());
    ASSERT_NE(o, nullptr);
    auto* rb = o->GetComponent<Rigidbody2D>();
    auto* col = o->GetComponent<CircleCollider2D>();
    ASSERT_TRUE(rb && col);
    EXPECT_FLOAT_EQ(rb->gravityScale(), 3);
    EXPECT_TRUE(rb->freezeRotation());
    EXPECT_FLOAT_EQ(col->radius(), 0.4f);
    EXPECT_FLOAT_EQ(col->bounciness(), 0.2f);
    Run(50);
    EXPECT_NEAR(rb->velocity().y, -kG * 3, 1e-3f);
    EXPECT_TRUE(col->OverlapPoint(rb->position() + Vector2{0.39f, 0}));
    EXPECT_FALSE(col->OverlapPoint(rb->position() + Vector2{0.41f, 0}));

    assets.Write("Broken.json",
                 R"({"name":"Broken","components":[{"type":"Rigidbody2D","gravityScal":3}]})");
    EXPECT_EQ(Instantiate(TemplateRef("Broken")), nullptr);
    EXPECT_TRUE(Log::Contains("gravityScal"));
}

// Same scene, same input: the same placements every frame.
std::vector<Vector2> RunPile(TempAssets& assets) {
    World w(assets.root());
    EXPECT_TRUE(w.LoadSceneNow("Empty"));
    std::vector<Rigidbody2D*> bodies;
    GameObject* ground = CreateGameObject("Ground");
    ground->AddComponent<BoxCollider2D>()->SetSize({30, 1});
    for (int i = 0; i < 40; ++i) {
        // Appended, not prefixed: GCC 12 at -O3 mistakes "B" + std::string for an overlapping
        // copy (-Wrestrict) on some targets.
        GameObject* o = CreateGameObject(std::string("B").append(std::to_string(i)));
        o->transform().SetPosition({(i % 7) * 0.9f - 3 + (i % 3) * 0.1f, 1.f + i * 0.6f, 0});
        o->transform().SetLocalEulerAngles({0, 0, i * 17.f});
        auto* rb = o->AddComponent<Rigidbody2D>();
        if (i % 2)
            o->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
        else
            o->AddComponent<BoxCollider2D>()->SetSize({0.6f, 0.4f});
        bodies.push_back(rb);
    }
    std::vector<Vector2> trace;
    for (int f = 0; f < 150; ++f) {
        if (f == 40) bodies[3]->AddForce({300, 500});
        w.Frame(f % 3 ? 1 / 60.f : 0.02f);
        for (auto* rb : bodies) trace.push_back(rb->gameObject()->transform().position().xy());
    }
    return trace;
}

TEST_F(PhysicsTest, SameSceneAndInputGiveTheSamePositionsEveryFrame) {
    world.reset();  // RunPile makes its own worlds, one at a time
    auto first = RunPile(assets);
    auto second = RunPile(assets);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "sample " << i;
    // It did move: the pile fell and settled.
    EXPECT_NE(first.front(), first.back());
}
}  // namespace

// A placement Box2D cannot take (not a number, or far beyond any stage) is refused with one
// line; the body stays where it was and keeps working.
TEST_F(PhysicsTest, APlacementOutOfRangeLeavesTheBodyWhereItWas) {
    Rigidbody2D* rb = Ball("Ball", {0, 10});
    Run(2);
    const Vector3 bad[] = {{NAN, 0, 0}, {0, INFINITY, 0}, {1e38f, 0, 0}, {0, -4e6f, 0}};
    for (Vector3 p : bad) {
        Vector2 before = rb->position();
        rb->gameObject()->transform().SetPosition(p);
        Run(1);
        EXPECT_TRUE(std::isfinite(rb->position().x) && std::isfinite(rb->position().y));
        EXPECT_NEAR(rb->position().x, before.x, 1e-3f);
        EXPECT_LE(rb->position().y, before.y);  // still falling from where it was
    }
    EXPECT_TRUE(Log::Contains("out of range; not moved"));
    rb->gameObject()->transform().SetPosition({0, 5, 0});
    Run(1);
    EXPECT_NEAR(rb->position().y, 5, 0.1f);
}

// Colliders too large for the physics engine (a size read from a damaged scene) are left
// without a shape instead of stopping the game; a ball still falls past them.
// Values no stage uses but a damaged file or a bug can give: an infinite mass trips Box2D's
// assertions, a runaway bounce or pull ends in NaN. Each body either behaves or stops; none
// stops the game or leaves the scene with a position that is not a number.
TEST_F(PhysicsTest, ExtremeMaterialsAndPullsKeepEveryPositionFinite) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    Block("Floor", {0, -3}, {40, 1});
    std::vector<Rigidbody2D*> bodies;
    const float values[] = {1e37f, 3e38f, inf, -inf, nan};
    for (size_t i = 0; i < std::size(values); ++i) {
        float v = values[i];
        float x = -8.f + 4.f * static_cast<float>(i);
        Rigidbody2D* heavy = Ball("Heavy", {x, 0});
        heavy->gameObject()->GetComponent<CircleCollider2D>()->SetDensity(v);
        Rigidbody2D* pulled = Ball("Pulled", {x + 1, 0}, 0.5f, v);
        Rigidbody2D* bouncy = Ball("Bouncy", {x + 2, 0});
        bouncy->gameObject()->GetComponent<CircleCollider2D>()->SetSharedMaterial({0.4f, v});
        bouncy->SetVelocity({0, -5});
        bodies.insert(bodies.end(), {heavy, pulled, bouncy});
    }
    Run(300);
    for (Rigidbody2D* rb : bodies) {
        Vector3 p = rb->transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << rb->gameObject()->name;
        EXPECT_TRUE(std::isfinite(rb->position().x) && std::isfinite(rb->position().y));
    }
}

TEST_F(PhysicsTest, CollidersTooLargeForThePhysicsAreLeftOut) {
    const float inf = std::numeric_limits<float>::infinity();
    const Vector2 sizes[] = {{inf, 0.19f}, {3e38f, 0.19f}, {0.19f, 3e38f}, {2e7f, 2e7f}};
    for (Vector2 size : sizes) {
        Block("Huge", {0, 0}, size, true);
        Block("HugeSolid", {0, -5}, size);
    }
    Rigidbody2D* ball = Ball("Ball", {3, 3});
    Run(10);
    EXPECT_LT(ball->transform().position().y, 3.f);
}
