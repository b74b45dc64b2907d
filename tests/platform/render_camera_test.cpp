// The camera: screen <-> world conversion, the ray through a screen point, the main camera,
// and several cameras drawing in depth order.
#include "platform/core/app.h"
#include "platform/core/scene.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "render_support.h"

namespace {
struct CameraCase {
    const char* name;
    Vector3 position;
    float zRotation;
    float ortho;
    int screenW, screenH;
};
class CameraConversion : public RenderFixture, public ::testing::WithParamInterface<CameraCase> {
  protected:
    Camera* Make(const CameraCase& c) {
        Screen::SetSize(c.screenW, c.screenH);
        auto* o = CreateGameObject("Cam");
        o->tag = "MainCamera";
        o->transform().SetPosition(c.position);
        o->transform().SetEulerAngles({0, 0, c.zRotation});
        auto* cam = o->AddComponent<Camera>();
        cam->orthographicSize = c.ortho;
        return cam;
    }
};

TEST_P(CameraConversion, ScreenAndWorldPointsRoundTrip) {
    const CameraCase& c = GetParam();
    Camera* cam = Make(c);
    for (Vector3 s : {Vector3{0, 0, 10}, Vector3{float(c.screenW), float(c.screenH), 10},
                      Vector3{37.5f, 911, 3}, Vector3{c.screenW / 2.f, c.screenH / 2.f, 10}}) {
        Vector3 w = cam->ScreenToWorldPoint(s);
        Vector3 back = cam->WorldToScreenPoint(w);
        EXPECT_NEAR(back.x, s.x, 1e-2f);
        EXPECT_NEAR(back.y, s.y, 1e-2f);
        EXPECT_NEAR(back.z, s.z, 1e-4f);
    }
    // The screen's centre is the camera's own point, 10 units in front of it.
    Vector3 centre = cam->ScreenToWorldPoint({c.screenW / 2.f, c.screenH / 2.f, 10});
    EXPECT_NEAR(centre.x, c.position.x, 1e-4f);
    EXPECT_NEAR(centre.y, c.position.y, 1e-4f);
    EXPECT_NEAR(centre.z, c.position.z + 10, 1e-4f);
    // The top edge is orthographicSize above the centre along the camera's up.
    Vector3 top = cam->ScreenToWorldPoint({c.screenW / 2.f, float(c.screenH), 10});
    float r = c.zRotation * kDeg2Rad;
    EXPECT_NEAR(top.x, c.position.x - std::sin(r) * c.ortho, 1e-3f);
    EXPECT_NEAR(top.y, c.position.y + std::cos(r) * c.ortho, 1e-3f);
}

TEST_P(CameraConversion, RayStartsOnTheNearPlaneAndLooksAlongZ) {
    const CameraCase& c = GetParam();
    Camera* cam = Make(c);
    Ray ray = cam->ScreenPointToRay({c.screenW * 0.25f, c.screenH * 0.75f, 0});
    Vector3 onPlane =
        cam->ScreenToWorldPoint({c.screenW * 0.25f, c.screenH * 0.75f, cam->nearClipPlane});
    EXPECT_NEAR(Vector3::Distance(ray.origin, onPlane), 0, 1e-4f);
    EXPECT_NEAR(ray.direction.x, 0, 1e-5f);
    EXPECT_NEAR(ray.direction.y, 0, 1e-5f);
    EXPECT_NEAR(ray.direction.z, 1, 1e-5f);
    // Projected onto the (x, y) plane, the ray's origin is the pointer's world point.
    Vector3 world = cam->ScreenToWorldPoint({c.screenW * 0.25f, c.screenH * 0.75f, 10});
    EXPECT_NEAR(ray.origin.x, world.x, 1e-4f);
    EXPECT_NEAR(ray.origin.y, world.y, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Cases, CameraConversion,
                         ::testing::Values(CameraCase{"Portrait", {0, 0, -10}, 0, 5, 540, 960},
                                           CameraCase{
                                               "MovedAndTall", {2, 7, -10}, 0, 6.33f, 1080, 2340},
                                           CameraCase{"Landscape", {-3, 1, -20}, 0, 3, 960, 540},
                                           CameraCase{"Rotated", {1, 1, -10}, 30, 5, 540, 960}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RenderFixture, KnownPointsOnAPortraitScreen) {
    Screen::SetSize(540, 960);
    LoadScene("");
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    // 960 px for 10 units: 96 px per unit.
    Vector3 p = cam->WorldToScreenPoint({1, 2, 0});
    EXPECT_NEAR(p.x, 270 + 96, 1e-3f);
    EXPECT_NEAR(p.y, 480 + 192, 1e-3f);
    EXPECT_NEAR(p.z, 10, 1e-4f);
    // Enlarging the orthographic size (taller screens) shows more of the world.
    cam->orthographicSize = 10;
    EXPECT_NEAR(cam->WorldToScreenPoint({1, 2, 0}).y, 480 + 96, 1e-3f);
}

TEST_F(RenderFixture, MainCameraIsTheActiveTaggedOne) {
    LoadScene(
        R"({"name":"Other","position":[0,0,-10],"components":[{"type":"Camera","depth":-1}]})");
    Camera* main = Camera::main();
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->gameObject()->name, "Main Camera");
    auto all = Camera::allCameras();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0]->gameObject()->name, "Other");  // lower depth first
    main->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(RenderFixture, ASecondCameraDrawsOverTheFirstWithoutClearing) {
    // The UI-style camera sees only layer 5 ("UI"); the main camera sees the rest.
    LoadScene(
        R"({"name":"Overlay","position":[100,0,-10],"components":[{"type":"Camera","depth":1,"clearFlags":1,"cullingMask":32}]},
                 {"name":"World","components":[{"type":"SpriteRenderer","sprite":"Sprites/Red","size":[10,10]}]},
                 {"name":"Badge","layer":"UI","position":[100,0,0],"components":[{"type":"SpriteRenderer","sprite":"Sprites/Green"}]})");
    world->Frame(1 / 60.f);
    Shoot();
    ExpectColor(At(100, 100), {0, 255, 0});  // the overlay's badge, on top
    ExpectColor(At(100, 130), {255, 0, 0});  // the main camera's picture around it
}
}  // namespace

namespace {
// The pointer probe as the rope and gimmick code do it: the main camera's ray through the
// pointer, cast in 2D from its origin along its direction projected onto the plane.
TEST_F(RenderFixture, RayThroughTheScreenPointOfAColliderHitsIt) {
    Screen::SetSize(540, 960);
    LoadScene(
        R"({"name":"Block","position":[2,3,0],"components":[{"type":"BoxCollider2D","size":[1,1]}]},
                 {"name":"Far","position":[-2,-3,0],"components":[{"type":"BoxCollider2D","size":[1,1]}]})");
    Camera::main()->transform().SetPosition({0.5f, 1, -10});
    world->Frame(0.02f);  // colliders enter the physics world
    Camera* cam = Camera::main();
    auto probe = [&](Vector3 screen) {
        Ray ray = cam->ScreenPointToRay(screen);
        return Physics2D::Raycast(ray.origin.xy(), ray.direction.xy());
    };
    Vector3 onBlock = cam->WorldToScreenPoint({2.3f, 2.8f, 0});
    RaycastHit2D hit = probe(onBlock);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit.collider->gameObject()->name, "Block");
    EXPECT_FALSE(probe(cam->WorldToScreenPoint({2.6f, 2.8f, 0})));  // just past its right edge
    EXPECT_FALSE(probe({270, 480, 0}));  // the screen centre: nothing there
}
}  // namespace
