// The layout pass skips a canvas in which nothing changed; every kind of change made after
// such a skipped pass still shows on the next frame.
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/render/window.h"
#include "platform/ui/ui.h"
#include "render_support.h"

namespace {

// 540 x 960 screen, 1080 x 1920 reference: a canvas unit is half a pixel. The 400-unit red
// panel spans pixels x 170-370, y 380-580; its green bar is its bottom quarter (y 380-430).
const char* kScene = R"({"objects":[
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Panel","components":[{"type":"RectTransform","sizeDelta":[400,400]},{"type":"Image","color":"#FF0000"}],
     "children":[
       {"name":"Bar","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,0.25],"sizeDelta":[0,0]},
                                   {"type":"Image","color":"#00FF00"}]},
       {"name":"Badge","active":false,"components":[{"type":"RectTransform","anchoredPosition":[0,100],"sizeDelta":[100,100]},
                                                    {"type":"Image","color":"#0000FF"}]}]},
    {"name":"Label","components":[{"type":"RectTransform","anchoredPosition":[0,-600],"sizeDelta":[1000,120]},
                                  {"type":"Text","text":"I","color":"#FFFFFF","fontSize":100}]}
  ]}
]})";

class LayoutSkip : public RenderFixture {
  protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ASSERT_TRUE(Display::Init(true, 540, 960));
        assets.Write("Scenes/Screen.json", kScene);
        ASSERT_TRUE(world->LoadSceneNow("Screen"));
        // Laid out, then laid out again with nothing changed (the skipped pass).
        Shoot();
        Shoot();
    }
    // Plays a frame, then reads the screen back.
    void Shoot() {
        Display::RequestRender();
        world->Frame(1.0f / 60);
        RenderFixture::Shoot();
    }
    // Whether any pixel of row `y` between x0 and x1 is bright (label ink).
    bool InkBetween(int x0, int x1, int y) const {
        for (int x = x0; x < x1; ++x)
            if (At(x, y).r > 200 && At(x, y).g > 200) return true;
        return false;
    }
};

void ExpectColour(Rgb got, Rgb want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 4) << what;
    EXPECT_NEAR(got.g, want.g, 4) << what;
    EXPECT_NEAR(got.b, want.b, 4) << what;
}

RectTransform* Rt(const char* path) { return FindObject(path)->GetComponent<RectTransform>(); }

TEST_F(LayoutSkip, StillScreenShowsTheLaidOutCanvas) {
    ExpectColour(At(270, 500), {255, 0, 0}, "panel");
    ExpectColour(At(270, 400), {0, 255, 0}, "bar");
    ExpectColour(At(400, 480), {0, 0, 0}, "beside the panel");
}

struct ChangeCase {
    const char* name;
    std::function<void()> change;
    int x, y;  // a pixel the change repaints
    Rgb before, after;
};
class AfterASkippedPass : public LayoutSkip, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(AfterASkippedPass, AChangeShowsOnTheNextFrame) {
    const ChangeCase& c = GetParam();
    ExpectColour(At(c.x, c.y), c.before, "before the change");
    c.change();
    Shoot();
    ExpectColour(At(c.x, c.y), c.after, "after the change");
    Shoot();  // and it stays
    ExpectColour(At(c.x, c.y), c.after, "a frame later");
}

INSTANTIATE_TEST_SUITE_P(
    Changes, AfterASkippedPass,
    ::testing::Values(
        // The bar's top anchor raised to three quarters of the panel.
        ChangeCase{"Anchor",
                   [] {
                       Rt("Canvas/Panel/Bar")->anchorMax = {1, 0.75f};
                   },
                   270,
                   500,
                   {255, 0, 0},
                   {0, 255, 0}},
        // The panel twice as wide: its stretched bar follows.
        ChangeCase{"ParentSize",
                   [] {
                       Rt("Canvas/Panel")->sizeDelta = {800, 400};
                   },
                   400,
                   400,
                   {0, 0, 0},
                   {0, 255, 0}},
        // A child never laid out while inactive: 100 units above the panel's centre.
        ChangeCase{"ActivatedChild",
                   [] {
                       FindObject("Canvas/Panel")
                           ->transform()
                           .Find("Badge")
                           ->gameObject()
                           ->SetActive(true);
                   },
                   270,
                   530,
                   {255, 0, 0},
                   {0, 0, 255}},
        // Moved through its transform (as an animation would): the move is kept.
        ChangeCase{"TransformMoved",
                   [] {
                       Transform& t = FindObject("Canvas/Panel")->transform();
                       t.SetLocalPosition(t.localPosition() + Vector3{300, 0, 0});
                   },
                   400,
                   500,
                   {0, 0, 0},
                   {255, 0, 0}},
        // A new child added under the panel.
        ChangeCase{"AddedChild",
                   [] {
                       GameObject* o =
                           CreateGameObject("Spot", &FindObject("Canvas/Panel")->transform());
                       auto* rt = o->AddComponent<RectTransform>();
                       rt->anchoredPosition = {0, -140};
                       rt->sizeDelta = {60, 60};
                       o->AddComponent<Image>()->color = Color::FromHex("#0000FF");
                   },
                   270,
                   410,
                   {0, 255, 0},
                   {0, 0, 255}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LayoutSkip, ChangedTextShowsAfterASkippedPass) {
    // One narrow letter at first: nothing drawn far right of the centre.
    EXPECT_FALSE(InkBetween(330, 500, 180));
    FindObject("Canvas/Label")->GetComponent<Text>()->text = "WWWWWWWW";
    Shoot();
    EXPECT_TRUE(InkBetween(330, 500, 180));
}

}  // namespace
