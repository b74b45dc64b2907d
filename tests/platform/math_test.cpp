// Rotation helpers: from-to rotations and turning about an object's own axes.
#include "platform/core/math.h"

#include <gtest/gtest.h>

#include "platform/core/object.h"

namespace {
void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(FromToRotation, TurnsTheFirstDirectionOntoTheSecond) {
    struct Case {
        Vector3 from, to;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}},       {{1, 0, 0}, {0, -1, 0}}, {{1, 0, 0}, {1, 1, 0}},
        {{1, 0, 0}, {-1, 0.001f, 0}}, {{0, 1, 0}, {0, 0, 1}},  {{2, 3, 0}, {-5, 1, 0}},
        {{1, 0, 0}, {1, 0, 0}},       {{0, 0, 3}, {0, 0, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "(" << c.from.x << "," << c.from.y << "," << c.from.z << ") -> (" << c.to.x
                     << "," << c.to.y << "," << c.to.z << ")");
        Quaternion q = Quaternion::FromToRotation(c.from, c.to);
        ExpectNear(q * c.from.Normalized(), c.to.Normalized());
        EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1, 1e-5f);
    }
}

TEST(FromToRotation, PlanarDirectionsGiveAPureZAngle) {
    // The swing's look-at: the x axis onto a pointer direction must stay a 2D turn.
    struct Case {
        Vector3 to;
        float z;
    };
    const Case cases[] = {{{0, 1, 0}, 90},   {{-1, 0, 0}, 180}, {{0, -1, 0}, 270},
                          {{1, -1, 0}, 315}, {{-1, 1, 0}, 135}, {{1, 0, 0}, 0}};
    for (const auto& c : cases) {
        Vector3 e = Quaternion::FromToRotation({1, 0, 0}, c.to).EulerAngles();
        EXPECT_NEAR(e.x, 0, 1e-3f);
        EXPECT_NEAR(e.y, 0, 1e-3f);
        EXPECT_NEAR(e.z, c.z, 1e-2f) << "towards (" << c.to.x << ", " << c.to.y << ")";
    }
}

TEST(FromToRotation, ZeroVectorsGiveTheIdentity) {
    EXPECT_EQ(Quaternion::FromToRotation({0, 0, 0}, {1, 0, 0}), Quaternion::Identity());
    EXPECT_EQ(Quaternion::FromToRotation({1, 0, 0}, {0, 0, 0}), Quaternion::Identity());
}

TEST(Rotate, StepsAccumulateAboutTheObjectsOwnAxes) {
    // 60 steps of -2 degrees about z: a windmill's second at speed 2.
    Quaternion q = Quaternion::Identity();
    for (int i = 0; i < 60; ++i) q = Rotate(q, {0, 0, -2});
    EXPECT_NEAR(q.EulerAngles().z, 240, 1e-2f);

    // Mirrored by a y angle of 180, the same local step turns the other way on screen: the
    // x axis starts pointing left (180) and goes anticlockwise to 210.
    Quaternion mirrored = Quaternion::Euler(0, 180, 0);
    Quaternion turned = Rotate(mirrored, {0, 0, -30});
    Vector3 right = turned * Vector3{1, 0, 0};
    EXPECT_NEAR(Mathf::Repeat360(std::atan2(right.y, right.x) * kRad2Deg), 210, 1e-3f);
}

TEST(Rotate, TransformTurnsItsLocalRotation) {
    auto parent = std::make_shared<GameObject>("holder");
    auto child = std::make_shared<GameObject>("blade");
    child->transform().SetParent(&parent->transform(), false);
    parent->transform().SetLocalEulerAngles({0, 0, 90});
    child->transform().SetLocalEulerAngles({0, 0, 10});
    child->transform().Rotate({0, 0, 20});
    EXPECT_NEAR(child->transform().localEulerAngles().z, 30, 1e-3f);
    EXPECT_NEAR(child->transform().eulerAngles().z, 120, 1e-3f);
}
