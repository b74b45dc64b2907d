// The physics sync looks only at what changed since the last step while the scene's
// structure stays the same: every way of changing a collider or a body must reach it.
#include <functional>
#include <string>

#include "physics_support.h"

namespace {
struct Change {
    const char* name;
    // Changes the settled block (its object under `holder`) or its body.
    std::function<void(GameObject& holder, BoxCollider2D& block)> apply;
    Vector2 nowInside;  // a point the block covers only after the change
    Vector2 nowOutside;
};

class SettledScene : public PhysicsTest, public ::testing::WithParamInterface<Change> {
  protected:
    void SetUp() override {
        PhysicsTest::SetUp();
        holder = Object("Holder", {0, 0});
        block = Block("Block", {0, 0}, {1, 1});
        block->transform().SetParent(&holder->transform(), false);
        Run(3);  // built, and nothing about the structure changes from here on
        ASSERT_EQ(Physics2D::OverlapPoint({0, 0}), block);
    }
    GameObject* holder = nullptr;
    BoxCollider2D* block = nullptr;
};

TEST_P(SettledScene, TheNextStepAndProbeSeeTheChange) {
    const Change& c = GetParam();
    c.apply(*holder, *block);
    Run(1);
    EXPECT_EQ(Physics2D::OverlapPoint(c.nowInside), block) << c.name;
    EXPECT_EQ(Physics2D::OverlapPoint(c.nowOutside), nullptr) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    EveryPath, SettledScene,
    ::testing::Values(Change{"its own object moved",
                             [](GameObject&, BoxCollider2D& b) {
                                 b.transform().SetLocalPosition({3, 0, 0});
                             },
                             {3, 0},
                             {0, 0}},
                      Change{"its parent moved",
                             [](GameObject& h, BoxCollider2D&) {
                                 h.transform().SetPosition({0, 4, 0});
                             },
                             {0, 4},
                             {0, 0}},
                      Change{"its parent turned",
                             [](GameObject& h, BoxCollider2D& b) {
                                 b.SetSize({4, 0.5f});
                                 h.transform().SetRotation(Quaternion::Euler({0, 0, 90}));
                             },
                             {0, 1.5f},
                             {1.5f, 0}},
                      Change{"its parent rescaled",
                             [](GameObject& h, BoxCollider2D&) {
                                 h.transform().SetLocalScale({5, 1, 1});
                             },
                             {2, 0},
                             {0, 0.8f}},
                      Change{"its size set",
                             [](GameObject&, BoxCollider2D& b) {
                                 b.SetSize({1, 6});
                             },
                             {0, 2.5f},
                             {0.8f, 0}},
                      Change{"its offset set",
                             [](GameObject&, BoxCollider2D& b) {
                                 b.SetOffset({0, -3});
                             },
                             {0, -3},
                             {0, 0}}),
    [](const ::testing::TestParamInfo<Change>& info) {
        std::string n = info.param.name;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

// A settled body teleported by a transform write, and a force given while it was off:
// neither changes the structure, and both reach Box2D.
TEST_F(PhysicsTest, ASettledBodyFollowsItsTransformAndKeepsForcesUntilItIsBack) {
    Rigidbody2D* ball = Ball("Ball", {0, 0}, 0.5f, 0);
    Run(3);
    ball->transform().SetPosition({2, 1, 0});
    Run(1);
    EXPECT_NEAR(ball->position().x, 2, 1e-4f);
    EXPECT_NEAR(ball->position().y, 1, 1e-4f);
    ball->SetEnabled(false);
    Run(1);
    ball->AddForce({0, 50}, ForceMode2D::Impulse);
    Run(2);
    EXPECT_EQ(ball->velocity().y, 0);  // kept, not applied, while switched off
    ball->SetEnabled(true);
    Run(1);
    EXPECT_GT(ball->velocity().y, 1);
}

// A layer change of a settled collider reaches its fixtures: the ball falls through a floor
// moved to a layer it does not collide with.
TEST_F(PhysicsTest, ALayerChangeOfASettledColliderReachesItsContacts) {
    world.reset();
    assets.Write("project.json", R"({"layers": ["Default", "Apart"],
        "collisionMatrix": {"ignore": [["Default", "Apart"]]}})");
    world = std::make_unique<World>(assets.root());
    ASSERT_TRUE(world->LoadSceneNow("Empty"));
    BoxCollider2D* floor = Block("Floor", {0, -2}, {10, 1});
    Rigidbody2D* ball = Ball("Ball", {0, 0});
    Run(60);
    ASSERT_GT(ball->position().y, -1.6f);  // resting on the floor
    floor->gameObject()->SetLayer(Layers::NameToLayer("Apart"));
    Run(30);
    EXPECT_LT(ball->position().y, -2.5f);
}
}  // namespace
