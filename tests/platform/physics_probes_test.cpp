// Probes: point probes at a touch, ray casts for the first and all hits, their order,
// trigger areas, layer masks and colliders that are switched off.
#include "physics_support.h"

namespace {

std::vector<std::string> Names(const std::vector<Collider2D*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c ? c->gameObject()->name : "null");
    return out;
}

// An anchor's touch area with a rope lying over it, as in the stage: overlapping colliders
// of several kinds, one trigger, one on a body, one switched off, one not under the point.
class PointProbe : public PhysicsTest {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        anchor = Block("Anchor", {0, 0}, {1, 1}, true);
        GameObject* rope = Object("Rope", {0, 0});
        rope->AddComponent<Rigidbody2D>()->SetKinematic(true);
        GameObject* collision = Object("Collision", {0, 0.1f}, &rope->transform());
        collision->AddComponent<BoxCollider2D>()->SetSize({4, 0.2f});
        GameObject* tap = Object("Tap", {0, 0}, &rope->transform());
        tap->AddComponent<CapsuleCollider2D>()->SetSize({4, 0.6f});
        tap->GetComponent<CapsuleCollider2D>()->SetDirection(CapsuleDirection2D::Horizontal);
        off = Block("Off", {0, 0}, {3, 3});
        off->SetEnabled(false);
        Block("Aside", {5, 0}, {1, 1});
        ring = Object("Ring", {0, 0})->AddComponent<CircleCollider2D>();
        ring->SetRadius(2);
        ring->gameObject()->SetActive(false);
    }
    BoxCollider2D* anchor = nullptr;
    BoxCollider2D* off = nullptr;
    CircleCollider2D* ring = nullptr;
};

TEST_F(PointProbe, FindsExactlyTheCollidersUnderThePointNewestFirst) {
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.1f, 0.15f})),
              (std::vector<std::string>{"Tap", "Collision", "Anchor"}));
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.1f, 0.4f})),
              (std::vector<std::string>{"Anchor"}));
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({1.5f, 0.25f})), (std::vector<std::string>{"Tap"}));
    EXPECT_TRUE(Physics2D::OverlapPointAll({0.1f, 2.5f}).empty());
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({5.4f, -0.4f})),
              (std::vector<std::string>{"Aside"}));

    // A ray with no direction is the same probe; the single probe gives the first.
    auto hits = Physics2D::RaycastAll({0.1f, 0.15f}, {0, 0});
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject()->name, "Tap");
    // A collider on a body reports the body's object.
    EXPECT_EQ(hits[0].transform->gameObject()->name, "Rope");
    EXPECT_NE(hits[0].rigidbody, nullptr);
    EXPECT_EQ(hits[2].rigidbody, nullptr);
    EXPECT_EQ(hits[2].transform->gameObject()->name, "Anchor");
    EXPECT_EQ(hits[0].distance, 0);
    EXPECT_EQ(Physics2D::Raycast({0.1f, 0.15f}, {0, 0}).collider->gameObject()->name, "Tap");
    EXPECT_FALSE(Physics2D::Raycast({0.1f, 2.5f}, {0, 0}));
}

TEST_F(PointProbe, FollowsCollidersSwitchedOnAndOffAndMovedThisFrame) {
    off->SetEnabled(true);
    ring->gameObject()->SetActive(true);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.1f, 1.2f})),
              (std::vector<std::string>{"Ring", "Off"}));
    anchor->gameObject()->transform().SetPosition({0, 3, 0});  // no frame in between
    EXPECT_EQ(Physics2D::OverlapPoint({0, 3.4f}), anchor);
    anchor->gameObject()->transform().SetLocalScale({1, 3, 1});
    EXPECT_TRUE(anchor->OverlapPoint({0, 4.4f}));
    anchor->gameObject()->SetActive(false);
    EXPECT_EQ(Physics2D::OverlapPoint({0, 3.4f}), nullptr);
    EXPECT_FALSE(anchor->OverlapPoint({0, 3.4f}));
}

TEST_F(PointProbe, LayerMaskLeavesOutOtherLayersAndIgnoreRaycastByDefault) {
    anchor->gameObject()->SetLayer(Layers::NameToLayer("IgnoreRaycast"));
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.1f, 0.15f})),
              (std::vector<std::string>{"Tap", "Collision"}));
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.1f, 0.15f}, Physics2D::AllLayers)),
              (std::vector<std::string>{"Tap", "Collision", "Anchor"}));
    EXPECT_EQ(
        Names(Physics2D::OverlapPointAll({0.1f, 0.15f}, Physics2D::GetMask({"IgnoreRaycast"}))),
        (std::vector<std::string>{"Anchor"}));
    EXPECT_EQ(Physics2D::GetMask({"Default", "NoSuchLayer"}), 1);
}

TEST_F(PhysicsTest, RayHitsAreOrderedByDistanceWhateverTheCreationOrder) {
    Block("Far", {6, 0}, {1, 1});
    Block("Near", {2, 0}, {1, 1}, true);
    Block("Middle", {4, 0}, {1, 1});
    Block("Above", {4, 3}, {1, 1});
    auto hits = Physics2D::RaycastAll({0, 0}, {2, 0});  // the direction's length does not matter
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject()->name, "Near");
    EXPECT_EQ(hits[1].collider->gameObject()->name, "Middle");
    EXPECT_EQ(hits[2].collider->gameObject()->name, "Far");
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-4f);
    EXPECT_NEAR(hits[1].point.x, 3.5f, 1e-4f);
    EXPECT_NEAR(hits[1].normal.x, -1, 1e-4f);

    RaycastHit2D first = Physics2D::Raycast({0, 0}, {1, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(first.collider->gameObject()->name, "Near");
    // Limited distance, other direction, and a ray starting inside a collider.
    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {1, 0}, 3.6f).size(), 2u);
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {-1, 0}));
    RaycastHit2D inside = Physics2D::Raycast({4, 0}, {0, 1});
    ASSERT_TRUE(inside);
    EXPECT_EQ(inside.collider->gameObject()->name, "Middle");
    EXPECT_EQ(inside.distance, 0);
    EXPECT_EQ(Physics2D::RaycastAll({4, 0}, {0, 1}).size(), 2u);  // Middle, then Above
}

TEST_F(PhysicsTest, SameSceneGivesTheSameHitOrderEveryRun) {
    // Many equal-distance hits: the order comes from the colliders, not from memory layout.
    std::vector<std::string> first;
    for (int run = 0; run < 2; ++run) {
        world.reset();
        world = std::make_unique<World>(assets.root());
        ASSERT_TRUE(world->LoadSceneNow("Empty"));
        for (int i = 0; i < 12; ++i)
            Block(std::string("C").append(std::to_string(i)), {0.01f * i, 0}, {1, 1}, i % 2);
        auto names = Names(Physics2D::OverlapPointAll({0.05f, 0}));
        ASSERT_EQ(names.size(), 12u);
        EXPECT_EQ(names.front(), "C11");
        EXPECT_EQ(names.back(), "C0");
        if (run == 0)
            first = names;
        else
            EXPECT_EQ(names, first);
    }
}
}  // namespace
