// Contacts: trigger entries and exits, collision reports and their points, who receives
// them, the layer matrix, and contacts ended by deactivation, destruction and rebuilt shapes.
#include "physics_support.h"

namespace {

// Run counts frames of 0.02 s, so at speed 5 the ball drops 0.1 a frame and 60 frames take it from
// y = 3 to y = -3. With radius 0.25 it overlaps the area, whose top and bottom are at 0.5 and
// -0.5, while its centre is between 0.75 and -0.75. Zero gravity keeps both passes at the same
// speed.
TEST_F(PhysicsTest, TriggerEnterFiresOncePerEntryAndExitOncePerLeave) {
    Rigidbody2D* ball = Ball("Ball", {0, 3}, 0.25f, 0);
    Block("Area", {0, 0}, {2, 1}, true);
    ball->SetVelocity({0, -5});
    Run(60);  // through the area and out below
    // Four lines are two enters and two exits. A contact reported again while the ball is still
    // inside would raise the count.
    ASSERT_EQ(Contacts().lines.size(), 4u);
    // Both sides hear the entry, then both hear the exit.
    EXPECT_EQ(Contacts().Count("Ball trigger-enter Area"), 1);
    EXPECT_EQ(Contacts().Count("Area trigger-enter Ball"), 1);
    EXPECT_NE(Contacts().lines[0].find("enter"), std::string::npos);
    EXPECT_NE(Contacts().lines[1].find("enter"), std::string::npos);
    EXPECT_EQ(Contacts().Count("Ball trigger-exit Area"), 1);
    EXPECT_EQ(Contacts().Count("Area trigger-exit Ball"), 1);
    ball->SetVelocity({0, 5});  // and back up through it
    Run(60);
    // The log is not cleared between the passes, so 2 is the total of the way down and the way up.
    EXPECT_EQ(Contacts().Count("Area trigger-enter Ball"), 2);
    EXPECT_EQ(Contacts().Count("Area trigger-exit Ball"), 2);
    EXPECT_EQ(Contacts().Count("Ball collision-enter Area"), 0);  // an area pushes nothing
    EXPECT_GT(ball->position().y, 2);
}

TEST_F(PhysicsTest, TriggerEntryIsDeliveredAfterTheStepWithTheOtherCollider) {
    struct Seen : Behaviour {
        // Seen has no type info of its own and answers with the one registered for
        // ContactRecorder.
        const TypeInfo& Type() const override { return ContactRecorder::StaticType(); }
        Collider2D* other = nullptr;
        Vector2 ballAt{};
        void OnTriggerEnter2D(Collider2D& c) override {
            other = &c;
            ballAt = c.gameObject()->transform().position().xy();
        }
    };
    Rigidbody2D* ball = Ball("Ball", {0, 1.5f}, 0.25f, 0);
    BoxCollider2D* area = Block("Goal", {0, 0}, {2, 2}, true);
    auto* seen = area->gameObject()->AddComponent<Seen>();
    // At 0.2 a step the ball goes 1.5, 1.3, 1.1, 0.9. It touches the area once its centre is below
    // 1 + 0.25 = 1.25, so the second step brings the overlap and three frames leave room for the
    // delivery.
    ball->SetVelocity({0, -10});
    Run(3);
    ASSERT_EQ(seen->other, ball->gameObject()->GetComponent<CircleCollider2D>());
    // The transform was already written back when the callback ran.
    EXPECT_LT(seen->ballAt.y, 1.5f);
}

// The crate is put together by hand because it needs a box on a moving body, so it has to get its
// own ContactRecorder. Its underside starts at 1 - 0.25 = 0.75 and the ball's at 0.7, both above a
// ground whose top is at 0.
TEST_F(PhysicsTest, BoxLandingFlatReportsTwoContactPointsAndACircleOne) {
    GameObject* crate = Object("Crate", {0, 1});
    crate->AddComponent<Rigidbody2D>();
    crate->AddComponent<BoxCollider2D>()->SetSize({1, 0.5f});
    crate->AddComponent<ContactRecorder>();
    Ball("Ball", {5, 1}, 0.3f);
    Block("Ground", {0, -0.5f}, {20, 1});
    Run(40);
    ASSERT_EQ(Contacts().Count("Crate collision-enter Ground"), 1);
    ASSERT_EQ(Contacts().Count("Ball collision-enter Ground"), 1);
    // The list mixes the reports of both sides. In each, otherCollider is the receiver's own
    // collider, while rigidbody and gameObject describe the object it met. A report whose
    // otherCollider is on the crate is therefore the one the crate received.
    for (auto& c : Contacts().collisions) {
        if (c.otherCollider->gameObject()->name == "Crate") {
            ASSERT_EQ(c.contacts.size(), 2u);
            // The order of the two points is left open, so they are compared through min and max.
            // The crate is 1 wide around x = 0, which puts its lower corners at -0.5 and 0.5.
            float xs[2] = {c.contacts[0].x, c.contacts[1].x};
            EXPECT_NEAR(std::min(xs[0], xs[1]), -0.5f, 0.03f);
            EXPECT_NEAR(std::max(xs[0], xs[1]), 0.5f, 0.03f);
            EXPECT_NEAR(c.contacts[0].y, 0, 0.02f);
        } else if (c.otherCollider->gameObject()->name == "Ball") {
            ASSERT_EQ(c.contacts.size(), 1u);
            EXPECT_NEAR(c.contacts[0].x, 5, 0.01f);
            EXPECT_NEAR(c.contacts[0].y, 0, 0.02f);
        }
        if (c.otherCollider->gameObject()->name == "Ground") {
            EXPECT_EQ(c.rigidbody != nullptr, true);  // the ground sees the falling body
        } else {
            EXPECT_EQ(c.rigidbody, nullptr);  // the ground has no body
            EXPECT_EQ(c.gameObject->name, "Ground");
            // The velocity is that of the object met minus the receiver's own. A fall of 0.75 ends
            // at about sqrt(2 * 9.81 * 0.75) = 3.8, so the ground's 0 minus -3.8 is well above 1.
            EXPECT_GT(c.relativeVelocity.y, 1);  // ground minus a falling body points up
        }
    }
}

// The body sits on the parent and the collider on the child, so one contact has two objects to
// tell on the falling side. With the ground's own report that makes three lines; a fourth would
// mean a double delivery or a contact that broke and started again.
TEST_F(PhysicsTest, ColliderObjectAndBodyObjectEachHearTheContactOnce) {
    GameObject* thrown = Object("Thrown", {0, 2});
    thrown->AddComponent<Rigidbody2D>();
    thrown->AddComponent<ContactRecorder>();
    // The position passed to Object is in world space, so the child's shape is centred on the
    // parent and comes to rest with the parent at the circle's radius, 0.3.
    GameObject* shape = Object("Shape", {0, 2}, &thrown->transform());
    shape->AddComponent<CircleCollider2D>()->SetRadius(0.3f);
    shape->AddComponent<ContactRecorder>();
    Block("Ground", {0, -0.5f}, {10, 1});
    Run(60);
    EXPECT_EQ(Contacts().Count("Thrown collision-enter Ground"), 1);
    EXPECT_EQ(Contacts().Count("Shape collision-enter Ground"), 1);
    // Seen from the ground the other object is the one carrying the body.
    EXPECT_EQ(Contacts().Count("Ground collision-enter Thrown"), 1);
    EXPECT_EQ(Contacts().lines.size(), 3u);
    EXPECT_NEAR(thrown->transform().position().y, 0.3f, 0.02f);  // the child's shape held it up
}

// The flag touches decides both checks: whether an enter is logged, and whether the ball ends
// above the rope or far below it.
struct LayerCase {
    const char* name;
    const char* falling;
    const char* resting;
    bool touches;
};
class LayerMatrix : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(LayerMatrix, FollowsTheProjectFile) {
    Rigidbody2D* ball = Ball("Ball", {0, 2}, 0.3f);
    // Both layers are set after the ball has its collider but before the first step, so the filter
    // in force at the first contact must be that of the new layer.
    ball->gameObject()->SetLayer(Layers::NameToLayer(GetParam().falling));
    GameObject* rope = Object("Rope", {0, 0});
    rope->SetLayer(Layers::NameToLayer(GetParam().resting));
    // Kinematic keeps the rope from falling while a dynamic ball can still land on it. The ball
    // then rests at 0.1 + 0.3 = 0.4; if it passes through, 1.2 s of falling takes it about 7 units
    // down, far beyond -1.
    rope->AddComponent<Rigidbody2D>()->SetKinematic(true);
    rope->AddComponent<BoxCollider2D>()->SetSize({4, 0.2f});
    Run(60);
    EXPECT_EQ(Contacts().Count("Ball collision-enter Rope"), GetParam().touches ? 1 : 0);
    if (GetParam().touches)
        EXPECT_GT(ball->position().y, 0);
    else
        EXPECT_LT(ball->position().y, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, LayerMatrix,
    ::testing::Values(LayerCase{"BallPassesADrawingRope", "Ball", "IgnoreBall", false},
                      LayerCase{"BallMeetsAPlacedRope", "Ball", "Default", true},
                      LayerCase{"DrawingRopeStillMeetsDefault", "IgnoreBall", "Default", true},
                      LayerCase{"EffectsTouchNothing", "Effect", "Default", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The layer is changed under a ball that already rests on the rope, so an existing contact has to
// be filtered again, not just new ones. Both objects stay active, so both hear the exit, after the
// next step.
TEST_F(PhysicsTest, ChangingALayerTakesEffectAtOnce) {
    Rigidbody2D* ball = Ball("Ball", {0, 0.8f}, 0.3f);
    ball->gameObject()->SetLayer(Layers::NameToLayer("Ball"));
    BoxCollider2D* rope = Block("Rope", {0, 0}, {4, 0.2f});
    Run(50);
    ASSERT_EQ(Contacts().Count("Ball collision-enter Rope"), 1);
    float resting = ball->position().y;
    ASSERT_NEAR(resting, 0.4f, 0.02f);

    rope->gameObject()->SetLayer(Layers::NameToLayer("IgnoreBall"));
    Run(1);
    EXPECT_EQ(Contacts().Count("Ball collision-exit Rope"), 1);
    EXPECT_EQ(Contacts().Count("Rope collision-exit Ball"), 1);
    // Thirty steps of free fall are about 1.8 units, which takes the ball from 0.4 to about -1.4.
    Run(30);
    EXPECT_LT(ball->position().y, -1);
}

// Deactivation reports the exit from inside SetActive, without waiting for a step, and the object
// being switched off hears nothing. Clearing the log first lets the check compare its whole
// content.
TEST_F(PhysicsTest, DeactivatingAnObjectEndsItsContactsForTheOtherSideOnly) {
    Rigidbody2D* ball = Ball("Ball", {0, 1}, 0.3f);
    BoxCollider2D* ground = Block("Ground", {0, -0.5f}, {10, 1});
    Run(50);
    ASSERT_EQ(Contacts().Count("Ball collision-enter Ground"), 1);
    Contacts() = {};
    ground->gameObject()->SetActive(false);
    // At once, not after the next step.
    EXPECT_EQ(Contacts().lines, std::vector<std::string>{"Ball collision-exit Ground"});
    Run(30);
    EXPECT_LT(ball->position().y, -1);  // nothing holds it now
    EXPECT_EQ(Contacts().lines.size(), 1u);

    // Reactivated, the ground is back in the world.
    ball->gameObject()->transform().SetPosition({0, 1, 0});
    // Moving the transform keeps the velocity, and the ball has been falling for 0.6 s, at nearly
    // 6 units a second. It is stopped so that it drops onto the ground from rest. The enter
    // counted below is a new one, as the log was cleared before the deactivation.
    ball->SetVelocity({});
    ground->gameObject()->SetActive(true);
    Run(50);
    EXPECT_EQ(Contacts().Count("Ball collision-enter Ground"), 1);
    EXPECT_NEAR(ball->position().y, 0.3f, 0.02f);
}

// Each case takes the support away in a different manner; the function is handed the kinematic
// plank, not the static ground.
struct RemovalCase {
    const char* name;
    void (*remove)(GameObject& ground);
};
class RestingBallLosesItsGround : public PhysicsTest,
                                  public ::testing::WithParamInterface<RemovalCase> {};

// Box2D does not move a sleeping body until something wakes it. A removal that takes away the
// shape but leaves the ball asleep would let it hang in the air at 0.5.
TEST_P(RestingBallLosesItsGround, AndFallsEvenAfterFallingAsleep) {
    Rigidbody2D* ball = Ball("Ball", {0, 0.5f}, 0.3f);
    BoxCollider2D* ground = Block("Ground", {0, -0.5f}, {4, 1});
    // The plank's top is at 0.1 + 0.1 = 0.2, so a ball of radius 0.3 starts exactly at rest on it
    // at 0.5.
    GameObject* plank = Object("Plank", {0, 0.1f});  // a kinematic body the ball lies on
    plank->AddComponent<Rigidbody2D>()->SetKinematic(true);
    plank->AddComponent<BoxCollider2D>()->SetSize({4, 0.2f});
    Run(150);  // three seconds at rest: Box2D has put the ball to sleep
    ASSERT_NEAR(ball->position().y, 0.5f, 0.02f);
    // The ground under the plank goes first. Otherwise the ball would be caught at y = 0.3 and
    // never reach -0.5.
    ground->gameObject()->SetActive(false);
    GetParam().remove(*plank);
    Run(30);
    EXPECT_LT(ball->position().y, -0.5f);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, RestingBallLosesItsGround,
    ::testing::Values(
        RemovalCase{"Deactivated", [](GameObject& g) { g.SetActive(false); }},
        RemovalCase{"MovedAway",
                    [](GameObject& g) {
                        // The plank is 4 wide, so centred on x = 10 it covers 8 to 12, well clear
                        // of the ball at 0.
                        g.transform().SetPosition({10, 0, 0});
                    }},
        RemovalCase{"ColliderDisabled",
                    [](GameObject& g) { g.GetComponent<Collider2D>()->SetEnabled(false); }},
        RemovalCase{"TurnedIntoATrigger",
                    [](GameObject& g) { g.GetComponent<Collider2D>()->SetIsTrigger(true); }},
        RemovalCase{"ShrunkAway",
                    [](GameObject& g) {
                        // A zero x scale leaves the box without width, so nothing is left to carry
                        // the ball.
                        g.transform().SetLocalScale({0, 1, 1});
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

// Here the support has no Rigidbody2D, so its move goes through the transform of a static
// collider. The ball settles at 0.3 and must be woken by that move to fall.
TEST_F(PhysicsTest, StaticGroundMovedAwayLetsASleepingBallFall) {
    Rigidbody2D* ball = Ball("Ball", {0, 0.5f}, 0.3f);
    BoxCollider2D* ground = Block("Ground", {0, -0.5f}, {4, 1});
    Run(150);
    ground->gameObject()->transform().SetPosition({10, -0.5f, 0});
    Run(30);
    EXPECT_LT(ball->position().y, -0.5f);
}

// The counterpart of deactivating the ground: this time the moving body goes away, and the trigger
// that stays active is the one told. The ball starts inside the candle, so it needs no movement to
// enter.
TEST_F(PhysicsTest, DeactivatingTheBallEndsItsTriggerStays) {
    Rigidbody2D* ball = Ball("Ball", {0, 0}, 0.25f, 0);
    Block("Candle", {0, 0}, {1, 1}, true);
    Run(2);
    ASSERT_EQ(Contacts().Count("Candle trigger-enter Ball"), 1);
    ball->gameObject()->SetActive(false);
    EXPECT_EQ(Contacts().Count("Candle trigger-exit Ball"), 1);
    EXPECT_EQ(Contacts().Count("Ball trigger-exit Candle"), 0);
}

TEST_F(PhysicsTest, DisablingAColliderEndsItsContacts) {
    Rigidbody2D* ball = Ball("Ball", {0, 0}, 0.25f, 0);
    BoxCollider2D* candle = Block("Candle", {0, 0}, {1, 1}, true);
    Run(2);
    candle->SetEnabled(false);
    EXPECT_EQ(Contacts().Count("Ball trigger-exit Candle"), 1);
    Run(5);
    EXPECT_EQ(Contacts().Count("Ball trigger-enter Candle"), 1);
    // The point (0, 0.4) is inside the candle's half height of 0.5 but outside the ball's radius
    // of 0.25, so the ball cannot be the answer in its place.
    EXPECT_FALSE(Physics2D::OverlapPoint({0, 0.4f}) == candle);
    candle->SetEnabled(true);
    Run(1);
    EXPECT_EQ(Contacts().Count("Ball trigger-enter Candle"), 2);  // the ball never left
    (void)ball;
}

// Destroy is deferred, unlike SetActive(false): the exit is logged during the next frame, not
// inside the call. The ball pointer must not be used after that frame.
TEST_F(PhysicsTest, DestroyingAnObjectEndsItsContactsAtTheEndOfTheFrame) {
    Rigidbody2D* ball = Ball("Ball", {0, 0}, 0.25f, 0);
    Block("Goal", {0, 0}, {1, 1}, true);
    Run(2);
    ASSERT_EQ(Contacts().Count("Goal trigger-enter Ball"), 1);
    Destroy(ball->gameObject());
    EXPECT_EQ(Contacts().Count("Goal trigger-exit Ball"), 0);  // still there this frame
    Run(1);
    EXPECT_EQ(Contacts().Count("Goal trigger-exit Ball"), 1);
    EXPECT_EQ(Contacts().Count("Ball trigger-exit Goal"), 0);
    Run(5);
    // Two enters and the goal's exit; five more frames add nothing for the destroyed ball.
    EXPECT_EQ(Contacts().lines.size(), 3u);
}

TEST_F(PhysicsTest, EntryEndedByDeactivationBeforeDeliveryIsNeverReported) {
    // A behaviour that deactivates another object from its own enter callback: the other
    // object's enter of the same step must not arrive after its contacts were ended.
    struct Switcher : Behaviour {
        const TypeInfo& Type() const override { return ContactRecorder::StaticType(); }
        GameObject* victim = nullptr;
        void OnTriggerEnter2D(Collider2D&) override {
            if (victim) victim->SetActive(false);
        }
    };
    // The ball sinks 0.2 a step and reaches both areas in the same step, the seventh, at y = 0.6.
    // A covers x from -0.7 to 0.3 and B from -0.3 to 0.7, at equal heights, so both entries wait
    // for delivery together.
    Rigidbody2D* ball = Ball("Ball", {0, 2}, 0.25f, 0);
    BoxCollider2D* a = Block("A", {-0.2f, 0}, {1, 1}, true);
    BoxCollider2D* b = Block("B", {0.2f, 0}, {1, 1}, true);
    auto* sw = ball->gameObject()->AddComponent<Switcher>();
    sw->victim = b->gameObject();
    // A carries a Switcher as well, so B is switched off whether the ball or A is called first.
    // Both victims are set before the first step, since a null victim does nothing.
    a->gameObject()->AddComponent<Switcher>()->victim = b->gameObject();
    ball->SetVelocity({0, -10});
    Run(10);
    EXPECT_EQ(Contacts().Count("B trigger-enter Ball"), 0);
    EXPECT_EQ(Contacts().Count("B trigger-exit Ball"), 0);
    // The ball may or may not have heard its entry into B before B was switched off. Either is
    // accepted, as long as a reported enter is matched by an exit.
    EXPECT_EQ(Contacts().Count("Ball trigger-exit B"), Contacts().Count("Ball trigger-enter B"));
}

TEST_F(PhysicsTest, RescalingEveryFrameRebuildsTheShapeWithoutRestartingTheContact) {
    // A rope stretched under a resting ball: its box grows each frame.
    GameObject* rope = Object("Rope", {0, 0});
    rope->AddComponent<Rigidbody2D>()->SetKinematic(true);
    // Half the width is 0.5, so the ball at x = 0.4 is carried from the start, at 0.1 + 0.3 = 0.4.
    rope->AddComponent<BoxCollider2D>()->SetSize({1, 0.2f});
    rope->AddComponent<ContactRecorder>();
    Rigidbody2D* ball = Ball("Ball", {0.4f, 0.5f}, 0.3f);
    Run(40);
    ASSERT_EQ(Contacts().Count("Ball collision-enter Rope"), 1);
    // The scale goes from 1.1 to 4 in 30 frames. A Box2D shape has its size built in, so a new
    // scale needs a new shape, and the old one's end must not show up as an exit and a fresh
    // enter.
    for (int i = 1; i <= 30; ++i) {
        rope->transform().SetLocalScale({1 + 0.1f * i, 1, 1});
        Run(1);
    }
    EXPECT_EQ(Contacts().Count("Ball collision-enter Rope"), 1);
    EXPECT_EQ(Contacts().Count("Ball collision-exit Rope"), 0);
    EXPECT_NEAR(ball->position().y, 0.4f, 0.02f);
    // The shape really is 4 units wide now, and scaled down it lets the ball fall.
    EXPECT_EQ(Physics2D::OverlapPoint({1.9f, 0}), rope->GetComponent<BoxCollider2D>());
    // The box shrinks to a half width of 0.05, while the ball covers x from 0.1 to 0.7, so it
    // falls past the end of the rope.
    rope->transform().SetLocalScale({0.1f, 1, 1});
    Run(30);
    EXPECT_EQ(Contacts().Count("Ball collision-exit Rope"), 1);
    EXPECT_LT(ball->position().y, -1);
}

TEST_F(PhysicsTest, KinematicSwitchOfATouchingBodyKeepsItsContact) {
    // The rope switches between dynamic (drawing) and kinematic (placed) while touched.
    GameObject* rope = Object("Rope", {0, 0});
    auto* rb = rope->AddComponent<Rigidbody2D>();
    rb->SetKinematic(true);
    rope->AddComponent<BoxCollider2D>()->SetSize({4, 0.2f});
    Ball("Ball", {0, 0.5f}, 0.3f);
    Run(30);
    ASSERT_EQ(Contacts().Count("Ball collision-enter Rope"), 1);
    // No step runs between the two switches, so the rope has no time to move. Box2D drops a body's
    // contacts when its type changes, yet the ball must see neither an exit nor a second enter.
    rb->SetKinematic(false);
    rb->SetGravityScale(0);
    rb->SetKinematic(true);
    rb->SetVelocity({});
    Run(5);
    EXPECT_EQ(Contacts().Count("Ball collision-enter Rope"), 1);
    EXPECT_EQ(Contacts().Count("Ball collision-exit Rope"), 0);
}

// The L has one arm along x and one along y, both 2 long and 0.5 thick. The objects stand 10
// apart, so a mirrored arm cannot reach a neighbour and give a false hit.
TEST_F(PhysicsTest, MirroredObjectMirrorsItsColliders) {
    // An L of two boxes on one object; mirrored by a y turn or a negative x scale.
    auto make = [&](const std::string& name, float x) {
        GameObject* o = Object(name, {x, 0});
        auto* p = o->AddComponent<PolygonCollider2D>();
        p->SetPoints({{0, 0}, {2, 0}, {2, 0.5f}, {0.5f, 0.5f}, {0.5f, 2}, {0, 2}});  // concave
        return o;
    };
    GameObject* plain = make("Plain", 0);
    GameObject* turned = make("Turned", 10);
    // Half a turn about y maps x to -x in the plane, the same outline as the scale of -1 below.
    turned->transform().SetLocalEulerAngles({0, 180, 0});
    GameObject* flipped = make("Flipped", 20);
    flipped->transform().SetLocalScale({-1, 1, 1});
    // No frame has run since the shapes were made and turned, so the query itself has to see the
    // current transforms.
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 0.25f}), plain->GetComponent<Collider2D>());
    EXPECT_EQ(Physics2D::OverlapPoint({1.5f, 1.5f}), nullptr);  // the notch of the L
    for (GameObject* m : {turned, flipped}) {
        float x = m->transform().position().x;
        EXPECT_EQ(Physics2D::OverlapPoint({x - 1.5f, 0.25f}), m->GetComponent<Collider2D>())
            << m->name;
        EXPECT_EQ(Physics2D::OverlapPoint({x + 1.5f, 0.25f}), nullptr) << m->name;
        EXPECT_EQ(Physics2D::OverlapPoint({x - 1.5f, 1.5f}), nullptr) << m->name;
    }
}

// The ball on the capsule rests at 0.5 + 0.25 = 0.75. The one in the shallow V of the edge settles
// at about -0.2 + 0.25 = 0.05, and the one pressed up from below stops at -0.2 - 0.25 = -0.45.
TEST_F(PhysicsTest, CapsuleAndEdgeHoldABall) {
    GameObject* capsule = Object("Capsule", {0, 0});
    auto* cap = capsule->AddComponent<CapsuleCollider2D>();
    cap->SetSize({3, 1});
    cap->SetDirection(CapsuleDirection2D::Horizontal);
    GameObject* edge = Object("Edge", {10, 0});
    edge->AddComponent<EdgeCollider2D>()->SetPoints({{-2, 0}, {0, -0.2f}, {2, 0}});
    Rigidbody2D* onCapsule = Ball("OnCapsule", {0, 2}, 0.25f);
    Rigidbody2D* onEdge = Ball("OnEdge", {10, 2}, 0.25f);
    Rigidbody2D* under = Ball("Under", {10, -1}, 0.25f, -1);  // falls upward onto the edge
    Run(80);
    EXPECT_NEAR(onCapsule->position().y, 0.75f, 0.03f);
    EXPECT_NEAR(onEdge->position().y, 0.05f, 0.05f);
    EXPECT_NEAR(under->position().y, -0.45f, 0.05f);  // edges are solid from both sides
    // Round ends: a point in the box's corner region is outside the capsule.
    EXPECT_EQ(Physics2D::OverlapPoint({1.45f, 0.45f}), nullptr);
    // The right end is a half circle of radius 0.5 around (1, 0). This point is 0.4 from that
    // centre and so inside; the corner point above is about 0.64 away.
    EXPECT_EQ(Physics2D::OverlapPoint({1.4f, 0}), cap);
}
}  // namespace
