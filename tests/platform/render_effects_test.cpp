// Text in the world, screen-space drawing for canvases, trails and particle effects.
#include "platform/core/scene.h"
#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "render_support.h"

namespace {
class Effects : public RenderFixture {
  protected:
    // Pixels in a box whose colour is near `c`.
    int Count(int x0, int y0, int x1, int y1, Rgb c, int tol = 40) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                Rgb p = At(x, y);
                n += std::abs(p.r - c.r) <= tol && std::abs(p.g - c.g) <= tol &&
                     std::abs(p.b - c.b) <= tol;
            }
        return n;
    }
};

TEST_F(Effects, TextMeshDrawsItsTextAroundItsAnchor) {
    LoadScene(
        R"({"name":"Label","position":[0,2,0],"components":[{"type":"TextMesh","text":"12","characterSize":0.2,"fontSize":100,"color":"#FFFF00"}]})");
    Shoot();
    // Two-unit letters (40 px) centred at y = 2 (pixel 140): yellow inside that band only.
    EXPECT_GT(Count(60, 120, 140, 160, {255, 255, 0}), 200);
    EXPECT_EQ(Count(0, 0, 200, 110, {255, 255, 0}), 0);
    EXPECT_EQ(Count(0, 170, 200, 200, {255, 255, 0}), 0);
    // Left and right halves both have ink: centred, not left-aligned from the anchor.
    EXPECT_GT(Count(60, 120, 100, 160, {255, 255, 0}), 50);
    EXPECT_GT(Count(100, 120, 140, 160, {255, 255, 0}), 50);
}

TEST_F(Effects, ChangingTheTextChangesThePicture) {
    LoadScene(
        R"({"name":"Label","components":[{"type":"TextMesh","text":"1","characterSize":0.2,"fontSize":100}]})");
    Shoot();
    int one = Count(0, 0, 200, 200, {255, 255, 255});
    FindObject("Label")->GetComponent<TextMesh>()->text = "888";
    world->Frame(1 / 60.f);
    Shoot();
    EXPECT_GT(Count(0, 0, 200, 200, {255, 255, 255}), one * 2);
}

TEST_F(Effects, CharactersDejaVuLacksComeFromTheFallbackFont) {
    // "90ﾟ": the half-width mark is a small ring at the top of the line, not a missing-glyph
    // box over the whole line, and sits on the same baseline band as the digits.
    LoadScene(
        R"({"name":"Label","position":[0,2,0],"components":[{"type":"TextMesh","text":"90\uFF9F","characterSize":0.2,"fontSize":100,"color":"#FFFF00"}]})");
    Shoot();
    int digits = Count(0, 110, 125, 170, {255, 255, 0});
    int markTop = Count(125, 140, 200, 170, {255, 255, 0});
    int markLow = Count(125, 110, 200, 138, {255, 255, 0});
    EXPECT_GT(digits, 200);
    EXPECT_GT(markTop, 15);
    EXPECT_EQ(markLow, 0);
}

class Panel : public Drawer {
  public:
    Rect r;
    Color color;
    int order;
    bool clip = false;
    Panel(Rect r_, Color c, int o) : r(r_), color(c), order(o) {}
    int drawOrder() const override { return order; }
    void Draw(Painter& p) override {
        if (clip) p.PushClip({r.x, r.y, r.width / 2, r.height});
        p.FillRect(r, color);
        if (clip) p.PopClip();
    }
};

TEST_F(Effects, ScreenDrawersUseBottomLeftPixelsAndDrawInOrderAfterTheWorld) {
    LoadScene(
        R"({"name":"Big","components":[{"type":"SpriteRenderer","sprite":"Sprites/Red","size":[10,10],"sortingOrder":1000}]})");
    Panel top({10, 10, 50, 30}, {0, 1, 0, 1}, 2), under({10, 10, 80, 30}, {0, 0, 1, 1}, 1);
    Graphics::AddDrawer(&top, Graphics::Space::Screen);
    Graphics::AddDrawer(&under, Graphics::Space::Screen);
    Shoot();
    ExpectColor(At(20, 20), {0, 255, 0});        // drawn last: its order is higher
    ExpectColor(At(75, 20), {0, 0, 255});        // the lower panel shows past it
    ExpectColor(At(20, 45), {255, 0, 0});        // the world, below every canvas
    ExpectColor(At(20, 200 - 20), {255, 0, 0});  // y counts from the bottom
    Graphics::RemoveDrawer(&top);
    Graphics::RemoveDrawer(&under);
}

TEST_F(Effects, ClipsAndRoundedCornersStayInsideTheirRectangle) {
    LoadScene("");
    Panel clipped({20, 20, 100, 40}, {1, 1, 1, 1}, 0);
    clipped.clip = true;
    Graphics::AddDrawer(&clipped, Graphics::Space::Screen);
    Graphics::Submit(Graphics::Space::Screen, 1, 0, [](Painter& p) {
        p.FillRect({20, 100, 100, 60}, {1, 1, 0, 1}, 20);
    });
    Shoot();
    ExpectColor(At(30, 40), {255, 255, 255});
    ExpectColor(At(100, 40), {0, 0, 0});      // beyond the clip
    ExpectColor(At(70, 130), {255, 255, 0});  // the rounded panel's middle
    ExpectColor(At(21, 101), {0, 0, 0});      // its corner is cut away
    ExpectColor(At(21, 130), {255, 255, 0});  // but its straight edge is not
    // One-shot items go after the frame that drew them.
    world->Frame(1 / 60.f);
    Shoot();
    ExpectColor(At(70, 130), {0, 0, 0});
}

TEST_F(Effects, TrailFollowsAndFadesAndSwitchingItOffClearsIt) {
    LoadScene(
        R"({"name":"Ball","components":[{"type":"TrailRenderer","time":0.5,"startWidth":0.5,"endWidth":0.5,"startColor":"#FFFFFF","endColor":"#FFFFFF"}]})");
    auto* ball = FindObject("Ball");
    auto* trail = ball->GetComponent<TrailRenderer>();
    for (int i = 0; i < 10; ++i) {
        ball->transform().SetPosition({-3 + 0.3f * i, 0, 0});
        world->Frame(0.02f);
    }
    EXPECT_GT(trail->pointCount(), 5u);
    Shoot();
    ExpectColor(At(100 - 40, 100), {255, 255, 255}, 30);  // along the path, x = -2
    ExpectColor(At(100 - 40, 120), {0, 0, 0});
    // Points older than `time` disappear while the object rests.
    for (int i = 0; i < 40; ++i) world->Frame(0.02f);
    EXPECT_LE(trail->pointCount(), 1u);
    // Off, moved, on: no streak across the jump.
    trail->SetEnabled(false);
    ball->transform().SetPosition({3, 3, 0});
    world->Frame(0.02f);
    trail->SetEnabled(true);
    world->Frame(0.02f);
    EXPECT_EQ(trail->pointCount(), 1u);
}

ParticleSystem* AddBurst(GameObject* o, int count, bool loop) {
    auto* ps = o->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->rateOverTime = 0;
    ps->burstCount = count;
    ps->loop = loop;
    ps->duration = 0.5f;
    ps->startLifetime = 0.4f;
    ps->startSpeed = 3;
    // Adding a component enables it at once with the default fields (playOnAwake on).
    ps->Stop();
    ps->Clear();
    return ps;
}

TEST_F(Effects, BurstEmitsOnceAndParticlesDieAfterTheirLifetime) {
    LoadScene("");
    auto* ps = AddBurst(CreateGameObject("Boom"), 25, false);
    world->Frame(0.02f);
    EXPECT_EQ(ps->particleCount(), 0u);  // not playing on its own
    ps->Play();
    world->Frame(0.02f);
    EXPECT_EQ(ps->particleCount(), 25u);
    for (int i = 0; i < 15; ++i) world->Frame(0.02f);
    EXPECT_EQ(ps->particleCount(), 25u);  // 0.32 s: all alive
    for (int i = 0; i < 10; ++i) world->Frame(0.02f);
    EXPECT_EQ(ps->particleCount(), 0u);  // past 0.4 s
    EXPECT_FALSE(ps->isPlaying());       // one cycle, no loop
    EXPECT_FALSE(ps->isAlive());
}

TEST_F(Effects, RateEmitsOverTimeAndStopLetsParticlesPlayOut) {
    LoadScene("");
    auto* ps = CreateGameObject("Smoke")->AddComponent<ParticleSystem>();
    ps->rateOverTime = 50;
    ps->startLifetime = 1;
    ps->Play();
    for (int i = 0; i < 10; ++i) world->Frame(0.02f);  // 0.2 s at 50/s
    EXPECT_NEAR(double(ps->particleCount()), 10, 1);
    ps->Stop();
    size_t n = ps->particleCount();
    world->Frame(0.02f);
    EXPECT_EQ(ps->particleCount(), n);
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(Effects, SameSeedSameParticlesAndSpreadAroundUp) {
    LoadScene("");
    auto run = [&](int seed) {
        auto* o = CreateGameObject("P");
        auto* ps = AddBurst(o, 40, false);
        ps->randomSeed = seed;
        ps->spreadAngle = 60;
        ps->Awake();  // re-seed after setting the field by hand
        ps->Play();
        world->Frame(0.02f);
        auto out = ps->particles();
        Destroy(o);
        world->Frame(0.02f);
        return out;
    };
    auto a = run(7), b = run(7), c = run(8);
    ASSERT_EQ(a.size(), 40u);
    ASSERT_EQ(b.size(), 40u);
    bool same = true, differs = false;
    for (size_t i = 0; i < a.size(); ++i) {
        same = same && a[i].velocity == b[i].velocity;
        differs = differs || !(a[i].velocity == c[i].velocity);
        // Within 30 degrees of straight up.
        float angle = std::atan2(a[i].velocity.x, a[i].velocity.y) * kRad2Deg;
        EXPECT_LE(std::fabs(angle), 30.001f);
    }
    EXPECT_TRUE(same);
    EXPECT_TRUE(differs);
}

TEST_F(Effects, HidingAnEffectClearsItAndShowingItReplays) {
    LoadScene(
        R"({"name":"Smoke","active":false,"components":[{"type":"ParticleSystem","rateOverTime":0,"burstCount":10,"loop":false,"startLifetime":5}]})");
    GameObject* smoke = FindObject("Smoke");
    ASSERT_EQ(smoke, nullptr);  // inactive objects are not found
    Scene* scene = SceneManager::GetActiveScene();
    smoke = scene->roots().back().get();
    auto* ps = smoke->GetComponent<ParticleSystem>();
    world->Frame(0.02f);
    EXPECT_EQ(ps->particleCount(), 0u);
    smoke->SetActive(true);  // plays on awake
    world->Frame(0.02f);
    EXPECT_EQ(ps->particleCount(), 10u);
    smoke->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0u);
    smoke->SetActive(true);
    world->Frame(0.02f);
    EXPECT_EQ(ps->particleCount(), 10u);
}

TEST_F(Effects, ColourOverLifetimeAndGravityShowOnScreen) {
    LoadScene(
        R"({"name":"Spark","components":[{"type":"ParticleSystem","rateOverTime":0,"burstCount":1,"loop":false,
                 "startSpeed":0,"startLifetime":1,"startSize":2,"endSize":2,"gravityModifier":1,
                 "colorOverLifetime":["#FF0000","#00FF00","#0000FF"],"sprite":"Sprites/Blue"}]})");
    // The sprite is blue; a white sprite shows the gradient itself.
    assets.Write("Sprites/White.svg", SquareSvg("#FFFFFF"));
    auto* ps = FindObject("Spark")->GetComponent<ParticleSystem>();
    ps->sprite = Sprites::Load("Sprites/White");
    for (int i = 0; i < 25; ++i) world->Frame(0.02f);  // half its life: the middle key
    ASSERT_EQ(ps->particleCount(), 1u);
    Vector2 p = ps->particles()[0].position;
    EXPECT_NEAR(p.y, -0.5f * 9.81f * 0.5f * 0.5f, 0.1f);  // fell under gravity
    Shoot();
    Vector3 s = Camera::main()->WorldToScreenPoint(p);
    ExpectColor(At(int(s.x), int(s.y)), {0, 255, 0}, 20);
}
}  // namespace
