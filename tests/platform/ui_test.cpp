// UI widgets on real scene files: canvas scaling and anchors, taps and clicks bound by name,
// interactable rules, hit-testing order, scroll views and sliders.
#include "platform/ui/ui.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/core/app.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/replay.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "support/temp_assets.h"

namespace {

class Counter : public Behaviour {
    SUNRISE_TYPE(Counter)
  public:
    int32_t total = 0;
    float lastFloat = -1;
    std::string lastName;
    void Bump() { ++total; }
    void Add(int32_t n) { total += n; }
    void SetVolume(float v) { lastFloat = v; }
    void Named(std::string s) { lastName = s; }
};
SUNRISE_DEFINE_TYPE(Counter, Behaviour,
                    .Field("total", &Counter::total)
                        .Method("Bump", &Counter::Bump)
                        .Method("Add", &Counter::Add)
                        .Method("SetVolume", &Counter::SetVolume)
                        .Method("Named", &Counter::Named))

// 540×960 screen, 1080×1920 reference: one canvas unit is half a pixel; the canvas centre is
// the screen point (270, 480).
const char* kMenuScene = R"({"objects":[
  {"name":"GameMaster","components":[{"type":"Counter"}]},
  {"name":"Canvas","components":[{"type":"Canvas"},{"type":"RectTransform"}],"children":[
    {"name":"StartButton","components":[
      {"type":"RectTransform","anchoredPosition":[0,-400],"sizeDelta":[400,160]},
      {"type":"Image","color":"#FFB703"},
      {"type":"Button","onClick":[{"target":"GameMaster","method":"Add","arg":2},
                                  {"target":"GameMaster","method":"SetVolume","arg":3},
                                  {"target":"GameMaster","method":"Named","arg":"start"}]}],
     "children":[{"name":"Label","components":[{"type":"RectTransform","anchorMin":[0,0],"anchorMax":[1,1],"sizeDelta":[0,0]},
                                               {"type":"Text","text":"START"}]}]},
    {"name":"Badge","components":[
      {"type":"RectTransform","anchorMin":[1,1],"anchorMax":[1,1],"pivot":[1,1],"anchoredPosition":[-40,-40],"sizeDelta":[100,100]},
      {"type":"Image"},{"type":"Button","onClick":[{"target":"GameMaster","method":"Bump"}]}]},
    {"name":"Covered","components":[
      {"type":"RectTransform","anchoredPosition":[0,400],"sizeDelta":[400,160]},
      {"type":"Image"},{"type":"Button","onClick":[{"target":"GameMaster","method":"Bump"}]}]},
    {"name":"Cover","components":[
      {"type":"RectTransform","anchoredPosition":[0,400],"sizeDelta":[600,300]},
      {"type":"Image","color":[0.1,0.13,0.3,0.9]}]}
  ]},
  {"name":"Popup","components":[{"type":"Canvas","sortingOrder":5},{"type":"RectTransform"}],"active":false,"children":[
    {"name":"Close","components":[
      {"type":"RectTransform","anchoredPosition":[0,-400],"sizeDelta":[300,120]},
      {"type":"Image"},{"type":"Button","onClick":[{"target":"GameMaster","method":"Add","arg":100}]}]}
  ]}
]})";

class UITest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetDestination("");
        Log::ClearRecent();
        Screen::SetSize(540, 960);
        assets.Write("Scenes/Menu.json", kMenuScene);
    }
    void TearDown() override {
        world.reset();
        Screen::SetSize(540, 960);
    }
    void Load(const std::string& scene) {
        world = std::make_unique<World>(assets.root());
        ASSERT_TRUE(world->LoadSceneNow(scene))
            << (Log::Recent().empty() ? "" : Log::Recent().back());
        Frame();
    }
    void Frame(int n = 1) {
        for (int i = 0; i < n; ++i) world->Frame(1.0f / 60);
    }
    void Tap(Vector2 p) {
        Input::PointerDown(p);
        Frame();
        Input::PointerUp(p);
        Frame();
    }
    Counter& counter() { return *FindObject("GameMaster")->GetComponent<Counter>(); }
    RectTransform& rt(const std::string& path) {
        return *FindObject(path)->GetComponent<RectTransform>();
    }

    TempAssets assets;
    std::unique_ptr<World> world;
};

// ---------------------------------------------------------------- layout

struct ScreenCase {
    int w, h;
    float match;
    Vector2 canvas;  // expected canvas size in canvas units
};

TEST_F(UITest, CanvasScalesWithTheScreenAndAnchorsHoldTheirCorner) {
    const ScreenCase cases[] = {
        {540, 960, 0.5f, {1080, 1920}},
        {1080, 2340, 0.f, {1080, 2340}},      // matching width: a taller phone shows more height
        {1080, 2340, 1.f, {886.154f, 1920}},  // matching height: the width shrinks instead
        {1440, 1920, 0.5f, {1247.08f, 1662.77f}},  // 4:3, halfway in log space: sqrt(4/3)
    };
    Load("Menu");
    for (auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " match " +
                     std::to_string(c.match));
        Screen::SetSize(c.w, c.h);
        auto* canvas = FindObject("Canvas")->GetComponent<Canvas>();
        canvas->matchWidthOrHeight = c.match;
        UI::UpdateLayout();
        EXPECT_NEAR(canvas->size().x, c.canvas.x, 0.05f);
        EXPECT_NEAR(canvas->size().y, c.canvas.y, 0.05f);
        float s = c.w / canvas->size().x;
        // The badge is pinned 40 units in from the top-right corner whatever the screen.
        UIRect badge = rt("Canvas/Badge").screenRect();
        EXPECT_NEAR(badge.xMax(), c.w - 40 * s, 0.01f);
        EXPECT_NEAR(badge.yMax(), c.h - 40 * s, 0.01f);
        EXPECT_NEAR(badge.width, 100 * s, 0.01f);
        // A stretched child covers its parent exactly.
        UIRect button = rt("Canvas/StartButton").screenRect();
        UIRect label = rt("Canvas/StartButton/Label").screenRect();
        EXPECT_NEAR(label.x, button.x, 0.01f);
        EXPECT_NEAR(label.width, button.width, 0.01f);
    }
}

TEST_F(UITest, TransformWritesBecomeTheAnchoredPosition) {
    Load("Menu");
    RectTransform& button = rt("Canvas/StartButton");
    EXPECT_EQ(button.transform().localPosition(), Vector3(0, -400, 0));
    EXPECT_EQ(button.transform().position(), Vector3(270, 280, 0));  // screen pixels
    // Game code (or an animation) moves the transform: the layout keeps that placement.
    button.transform().SetLocalPosition({100, -300, 0});
    Frame();
    EXPECT_EQ(button.anchoredPosition, Vector2(100, -300));
    button.SetAnchoredPosition({-50, 0});
    EXPECT_EQ(button.transform().position(), Vector3(245, 480, 0));
    // Anchors move with the parent: on a wider canvas the badge's local position changes,
    // its anchored position does not.
    Vector3 before = rt("Canvas/Badge").transform().localPosition();
    Screen::SetSize(1080, 1620);
    Frame();
    EXPECT_EQ(rt("Canvas/Badge").anchoredPosition, Vector2(-40, -40));
    EXPECT_NE(rt("Canvas/Badge").transform().localPosition(), before);
}

// ---------------------------------------------------------------- buttons

TEST_F(UITest, TapClicksTheBoundMethodsByNameWithTheirArguments) {
    Load("Menu");
    Tap({270, 280});
    EXPECT_EQ(counter().total, 2);
    EXPECT_FLOAT_EQ(counter().lastFloat, 3.0f);  // an integer in the file reaches a float method
    EXPECT_EQ(counter().lastName, "start");
    EXPECT_TRUE(Log::Recent().empty()) << Log::Recent().front();
    // Replays click by object path through the same path as a tap.
    ApplyReplayEvent(ReplayEvent{0, "click", {}, false, "Canvas/StartButton"}, nullptr);
    EXPECT_EQ(counter().total, 4);
}

TEST_F(UITest, ClickNeedsDownAndUpOverTheSameButton) {
    Load("Menu");
    auto* button = FindObject("Canvas/StartButton")->GetComponent<Button>();
    Input::PointerDown({270, 280});
    Frame();
    EXPECT_TRUE(button->isPressed());
    Input::PointerMove({270, 600});  // slide off: the pressed look goes
    Frame();
    EXPECT_FALSE(button->isPressed());
    Input::PointerUp({270, 600});
    Frame();
    EXPECT_EQ(counter().total, 0);
    // Down elsewhere, up on the button: no click either.
    Input::PointerDown({270, 700});
    Frame();
    Input::PointerUp({270, 280});
    Frame();
    EXPECT_EQ(counter().total, 0);
    // Down and up within one frame is a tap.
    Input::PointerDown({270, 280});
    Input::PointerUp({272, 282});
    Frame();
    EXPECT_EQ(counter().total, 2);
}

// A press lost with the window's focus clicks nothing, though its finger stayed on the
// button; its late lift is nothing either, and the next tap clicks.
TEST_F(UITest, ALostPressClicksNothing) {
    Load("Menu");
    auto* button = FindObject("Canvas/StartButton")->GetComponent<Button>();
    Input::PointerDown({270, 280});
    Frame();
    ASSERT_TRUE(button->isPressed());
    Input::PointerCancel();
    Frame();
    EXPECT_FALSE(button->isPressed());
    Input::PointerUp({270, 280});
    Frame();
    EXPECT_EQ(counter().total, 0);
    Tap({270, 280});
    EXPECT_EQ(counter().total, 2);
}

TEST_F(UITest, ButtonsThatCannotBeUsedIgnoreTapsAndClicks) {
    struct Case {
        const char* name;
        void (*disable)(GameObject& button);
    } cases[] = {
        {"interactable off", [](GameObject& b) { b.GetComponent<Button>()->interactable = false; }},
        {"button component disabled",
         [](GameObject& b) { b.GetComponent<Button>()->SetEnabled(false); }},
        {"button hidden", [](GameObject& b) { b.SetActive(false); }},
        {"parent canvas hidden", [](GameObject& b) { b.parentObject()->SetActive(false); }},
        {"canvas group not interactable",
         [](GameObject& b) {
             b.parentObject()->AddComponent<CanvasGroup>()->interactable = false;
         }},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load("Menu");
        GameObject* button = FindObject("Canvas/StartButton");
        ASSERT_NE(button, nullptr);
        c.disable(*button);
        Frame();
        EXPECT_FALSE(UI::ClickObject(button));
        Tap({270, 280});
        EXPECT_EQ(counter().total, 0);
    }
    Load("Menu");
    GameObject* button = FindObject("Canvas/StartButton");
    button->GetComponent<Button>()->interactable = false;
    Frame();
    // The disabled look tints the button's image; switching back restores it.
    EXPECT_EQ(button->GetComponent<Image>()->tint, button->GetComponent<Button>()->disabledColor);
    button->GetComponent<Button>()->interactable = true;
    Frame();
    EXPECT_EQ(button->GetComponent<Image>()->tint, Color::White());
    EXPECT_TRUE(UI::ClickObject(button));
    EXPECT_FALSE(UI::ClickObject(FindObject("GameMaster")));  // not a button
    EXPECT_FALSE(UI::ClickObject(nullptr));
}

TEST_F(UITest, TheTopmostRaycastTargetTakesThePointer) {
    Load("Menu");
    // The panel drawn after "Covered" swallows taps on it.
    Tap({270, 680});
    EXPECT_EQ(counter().total, 0);
    EXPECT_EQ(UI::RaycastTopmost({270, 680}), FindObject("Canvas/Cover"));
    // Labels do not block: a tap on the button's text reaches the button.
    EXPECT_EQ(UI::RaycastTopmost({270, 280}), FindObject("Canvas/StartButton"));
    // A canvas with a higher sorting order is above, even where it is loaded later.
    for (auto& root : SceneManager::GetActiveScene()->roots())  // finding skips hidden objects
        if (root->name == "Popup") root->SetActive(true);
    Frame();
    Tap({270, 280});
    EXPECT_EQ(counter().total, 100);
    // Pointer over UI, and not over empty screen; the pointer still reaches game code.
    Input::PointerDown({270, 280});
    Frame();
    EXPECT_TRUE(UI::IsPointerOverUI());
    EXPECT_TRUE(Input::stroke().pressed);
    Input::PointerUp({270, 280});
    Input::PointerDown({20, 20});
    Frame();
    EXPECT_FALSE(UI::IsPointerOverUI());
    Input::PointerUp({20, 20});
    Frame();
}

TEST_F(UITest, BadBindingsGiveErrorLines) {
    assets.Write("Scenes/BadMethod.json", R"({"objects":[
      {"name":"GameMaster","components":[{"type":"Counter"}]},
      {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
        {"name":"B","components":[{"type":"RectTransform"},{"type":"Image"},
          {"type":"Button","onClick":[{"target":"GameMaster","method":"GameStrat"}]}]}]}]})");
    Load("BadMethod");
    ASSERT_EQ(Log::Recent().size(), 1u);
    EXPECT_NE(Log::Recent()[0].find("Canvas/B"), std::string::npos) << Log::Recent()[0];
    EXPECT_NE(Log::Recent()[0].find("'GameStrat'"), std::string::npos) << Log::Recent()[0];
    EXPECT_TRUE(UI::ClickObject(FindObject("Canvas/B")));  // clicking logs again, nothing breaks
    EXPECT_EQ(Log::Recent().size(), 2u);

    const struct {
        const char* onClick;
        const char* expected;
    } bad[] = {
        {R"([{"target":"Nobody","method":"Bump"}])", "/components/2: no object at path \"Nobody\""},
        {R"([{"target":"GameMaster"}])", "needs a \"method\""},
        {R"([{"target":"GameMaster","method":"Add","arg":[1]}])", "\"arg\""},
        {R"([{"target":"GameMaster","method":"Add","extra":1}])", "unknown key \"extra\""},
    };
    for (auto& b : bad) {
        SCOPED_TRACE(b.onClick);
        world.reset();
        Log::ClearRecent();
        assets.Write(
            "Scenes/Bad.json",
            std::string(R"({"objects":[{"name":"GameMaster","components":[{"type":"Counter"}]},
          {"name":"Canvas","components":[{"type":"Canvas"}],"children":[{"name":"B","components":[
          {"type":"RectTransform"},{"type":"Image"},{"type":"Button","onClick":)") +
                b.onClick + "}]}]}]}");
        world = std::make_unique<World>(assets.root());
        EXPECT_FALSE(world->LoadSceneNow("Bad"));
        ASSERT_FALSE(Log::Recent().empty());
        EXPECT_NE(Log::Recent().back().find("Bad.json"), std::string::npos) << Log::Recent().back();
        EXPECT_NE(Log::Recent().back().find(b.expected), std::string::npos) << Log::Recent().back();
    }
}

// ---------------------------------------------------------------- scroll views

// A 1000×1000 view (500×500 px, centred) over pages pinned to its top: page A is 3000 tall,
// page B 2000. Page A holds a stage button near its top.
const char* kMapScene = R"({"objects":[
  {"name":"GameMaster","components":[{"type":"Counter"}]},
  {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
    {"name":"Scroll","components":[
      {"type":"RectTransform","sizeDelta":[1000,1000]},{"type":"Image","color":"#202040"},{"type":"RectMask"},
      {"type":"ScrollRect","content":"Canvas/Scroll/PageA","horizontal":false}],
     "children":[
      {"name":"PageA","components":[{"type":"RectTransform","anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],"sizeDelta":[0,3000]}],
       "children":[{"name":"Stage1","components":[
         {"type":"RectTransform","anchorMin":[0.5,1],"anchorMax":[0.5,1],"anchoredPosition":[0,-200],"sizeDelta":[300,200]},
         {"type":"Image"},{"type":"Button","onClick":[{"target":"GameMaster","method":"Bump"}]}]}]},
      {"name":"PageB","active":false,"components":[{"type":"RectTransform","anchorMin":[0,1],"anchorMax":[1,1],"pivot":[0.5,1],"sizeDelta":[0,2000]}]}
    ]},
    {"name":"Bar","components":[{"type":"RectTransform","anchoredPosition":[0,-800],"sizeDelta":[800,40]},{"type":"Image"},
      {"type":"Slider","value":0.25,"fillRect":"Canvas/Bar/Fill","onValueChanged":[{"target":"GameMaster","method":"SetVolume"}]}],
     "children":[{"name":"Fill","components":[{"type":"RectTransform","sizeDelta":[0,0]},{"type":"Image","color":"#FFB703"}]}]}
  ]}
]})";

class ScrollTest : public UITest {
  protected:
    void SetUp() override {
        UITest::SetUp();
        assets.Write("Scenes/Map.json", kMapScene);
        Load("Map");
        scroll = FindObject("Canvas/Scroll")->GetComponent<ScrollRect>();
    }
    void Drag(Vector2 from, Vector2 to, int steps) {
        Input::PointerDown(from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            Input::PointerMove(from + (to - from) * (float(i) / steps));
            Frame();
        }
        Input::PointerUp(to);
        Frame();
    }
    float PageY(const char* page) {
        return rt(std::string("Canvas/Scroll/") + page).anchoredPosition.y;
    }
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollTest, NormalisedPositionIsZeroAtTheBottomAndOneAtTheTop) {
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1.0f);  // pinned to the top
    const struct {
        float normalised;
        float pageY;  // content moved up by this much
    } cases[] = {{0, 2000}, {0.25f, 1500}, {0.5f, 1000}, {1, 0}};
    for (auto& c : cases) {
        scroll->SetVerticalNormalizedPosition(c.normalised);
        EXPECT_NEAR(PageY("PageA"), c.pageY, 1e-3f) << c.normalised;
        EXPECT_NEAR(scroll->verticalNormalizedPosition(), c.normalised, 1e-5f);
    }
    // At the bottom the content's lower edge is the view's lower edge on screen.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_NEAR(rt("Canvas/Scroll/PageA").screenRect().y, rt("Canvas/Scroll").screenRect().y,
                1e-3f);
    // Positions stay put over frames (no spring-back inside the range).
    scroll->SetVerticalNormalizedPosition(0.5f);
    Frame(30);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-5f);
}

TEST_F(ScrollTest, SwappingTheContentStopsMovementAndScrollsTheNewPage) {
    scroll->SetVerticalNormalizedPosition(0.5f);
    scroll->velocity = {0, 800};
    RectTransform* pageA = &rt("Canvas/Scroll/PageA");
    pageA->gameObject()->SetActive(false);
    FindObject("Canvas/Scroll")->transform().Find("PageB")->gameObject()->SetActive(true);
    scroll->SetContent(&rt("Canvas/Scroll/PageB"));
    EXPECT_EQ(scroll->velocity, Vector2(0, 0));
    scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_NEAR(PageY("PageB"), 500, 1e-3f);              // half of B's 1000 hidden units
    EXPECT_NEAR(pageA->anchoredPosition.y, 1000, 1e-3f);  // the old page keeps its place
    Frame(10);
    EXPECT_NEAR(PageY("PageB"), 500, 1e-3f);
    // A drag now moves the new page.
    Drag({270, 480}, {270, 530}, 5);
    EXPECT_GT(PageY("PageB"), 500 + 90);
    EXPECT_NEAR(pageA->anchoredPosition.y, 1000, 1e-3f);
}

TEST_F(ScrollTest, DragMovesContentThenInertiaCarriesOnUntilStopped) {
    // 100 px up = 200 canvas units, in equal steps.
    Input::PointerDown({270, 400});
    Frame();
    for (int i = 1; i <= 10; ++i) {
        Input::PointerMove({270, 400.f + 10 * i});
        Frame();
    }
    EXPECT_NEAR(PageY("PageA"), 200, 1e-3f);
    EXPECT_TRUE(scroll->isDragging());
    Input::PointerUp({270, 500});
    Frame();
    EXPECT_FALSE(scroll->isDragging());
    float released = PageY("PageA");
    Frame(10);
    float coasting = PageY("PageA");
    EXPECT_GT(coasting, released + 10);
    scroll->StopMovement();
    Frame(10);
    EXPECT_FLOAT_EQ(PageY("PageA"), coasting);
}

TEST_F(ScrollTest, DraggingAcrossAButtonScrollsInsteadOfClicking) {
    // Stage1 sits 200 units below the top of the view: screen y = 480 + 250 - 100 = 630.
    Drag({270, 630}, {270, 680}, 5);
    EXPECT_EQ(counter().total, 0);
    EXPECT_GT(PageY("PageA"), 90);
    scroll->StopMovement();
    Frame();
    // A tap (movement under the threshold) still clicks.
    float y = 630 + PageY("PageA") / 2;
    Input::PointerDown({270, y});
    Frame();
    Input::PointerMove({270, y + 3});
    Frame();
    Input::PointerUp({270, y + 3});
    Frame();
    EXPECT_EQ(counter().total, 1);
}

TEST_F(ScrollTest, DraggingSwitchedOffIgnoresDrags) {
    scroll->SetDraggable(false);
    Drag({270, 400}, {270, 500}, 5);
    EXPECT_FLOAT_EQ(PageY("PageA"), 0);
    scroll->SetDraggable(true);
    Drag({270, 400}, {270, 500}, 5);
    EXPECT_GT(PageY("PageA"), 150);
}

TEST_F(ScrollTest, PullingPastTheEdgeStretchesThenSpringsBack) {
    // Already at the top: pulling down 200 units moves the page less than that.
    Input::PointerDown({270, 500});
    Frame();
    Input::PointerMove({270, 400});
    Frame();
    float pulled = PageY("PageA");
    EXPECT_LT(pulled, 0);
    EXPECT_GT(pulled, -200);
    Input::PointerUp({270, 400});
    Frame(60);
    EXPECT_NEAR(PageY("PageA"), 0, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3f);
}

// ---------------------------------------------------------------- sliders

TEST_F(ScrollTest, SliderShowsItsValueAndFollowsThePointer) {
    // The bar is 400 px wide from x = 70; the fill covers the value's share of it.
    EXPECT_NEAR(rt("Canvas/Bar/Fill").screenRect().width, 100, 1e-3f);
    auto* slider = FindObject("Canvas/Bar")->GetComponent<Slider>();
    slider->value = 2;  // out of range: clamped
    Frame();
    EXPECT_FLOAT_EQ(slider->value, 1);
    EXPECT_FLOAT_EQ(counter().lastFloat, 1);
    Tap({70 + 300, 80});
    EXPECT_NEAR(slider->value, 0.75f, 1e-4f);
    EXPECT_NEAR(counter().lastFloat, 0.75f, 1e-4f);
    EXPECT_NEAR(rt("Canvas/Bar/Fill").screenRect().width, 300, 1e-2f);
    slider->interactable = false;
    Tap({70 + 100, 80});
    EXPECT_NEAR(slider->value, 0.75f, 1e-4f);
}

// Page snapping as the skin screen does it: on release, game code puts the content on a page
// and stops the scroll view's own movement; nothing moves it afterwards.
class PageSnapper : public Behaviour {
    SUNRISE_TYPE(PageSnapper)
  public:
    Ref<ScrollRect> scroll;
    float snappedTo = 1;
    void Update() override {
        if (!Input::stroke().ended || !scroll) return;
        RectTransform* c = scroll->content.get();
        c->Sync();
        float page = std::nearbyint(-c->anchoredPosition.x / 250);
        snappedTo = -250 * std::clamp(page, 0.f, 3.f);
        c->SetAnchoredPosition({snappedTo, c->anchoredPosition.y});
        scroll->StopMovement();
    }
};
SUNRISE_DEFINE_TYPE(PageSnapper, Behaviour, .Field("scroll", &PageSnapper::scroll))

TEST_F(UITest, GameCodeCanSnapPagesAndStopTheScrollView) {
    assets.Write("Scenes/Skins.json", R"({"objects":[
      {"name":"Canvas","components":[{"type":"Canvas"}],"children":[
        {"name":"Pages","components":[{"type":"RectTransform","sizeDelta":[250,400]},{"type":"Image"},
          {"type":"ScrollRect","content":"Canvas/Pages/Contents","vertical":false},
          {"type":"PageSnapper","scroll":"Canvas/Pages"}],
         "children":[{"name":"Contents","components":[
           {"type":"RectTransform","anchorMin":[0,0],"anchorMax":[0,1],"pivot":[0,0.5],"sizeDelta":[1000,0]}]}]}]}]})");
    Load("Skins");
    auto* contents = &rt("Canvas/Pages/Contents");
    auto* snapper = FindObject("Canvas/Pages")->GetComponent<PageSnapper>();
    EXPECT_FLOAT_EQ(contents->anchoredPosition.x, 0);
    // A fast flick left by 190 px (380 units): page 2 at x = -500.
    Input::PointerDown({330, 480});
    Frame();
    for (int i = 1; i <= 5; ++i) {
        Input::PointerMove({330.f - 38 * i, 480});
        Frame();
    }
    EXPECT_NEAR(contents->anchoredPosition.x, -380, 1e-3f);
    EXPECT_GT(std::fabs(FindObject("Canvas/Pages")->GetComponent<ScrollRect>()->velocity.x), 100);
    Input::PointerUp({140, 480});
    Frame();
    EXPECT_FLOAT_EQ(snapper->snappedTo, -500);
    Frame(30);
    EXPECT_FLOAT_EQ(contents->anchoredPosition.x, -500);
    EXPECT_NEAR(
        FindObject("Canvas/Pages")->GetComponent<ScrollRect>()->horizontalNormalizedPosition(),
        500.f / 750, 1e-5f);
}

}  // namespace
