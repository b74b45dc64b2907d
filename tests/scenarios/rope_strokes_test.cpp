// The drawing loop in the real stage scene: the rope after a bounce, quick taps, and
// presses that must not start a rope (panels, the HUD, a finished stage).
#include "platform/core/time.h"
#include "rope/RopeBehavior.h"
#include "rope/RopeController.h"
#include "scenarios/stage_fixture.h"

namespace {
using STATUS = GameMaster::STATUS;
using MODE = GameMaster::MODE;

class Strokes : public StageScenario {
  protected:
    // The stage started, with the sun back at rest on its ledge after its first jump.
    void StartAndSettle(MODE mode = MODE::FREE_DRAW) {
        Load("main", [&] { gm->mode = mode; });
        ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
        StepSeconds(0.5f);
        StepUntil([&] { return Ball() && Ball()->rb->velocity().Magnitude() < 0.01f; }, 4);
    }
    std::vector<RopeBehavior*> Ropes() { return FindObjectsOfType<RopeBehavior>(); }
    std::vector<RopeController*> Anchors() { return FindObjectsOfType<RopeController>(); }
    int Stretching() {
        int n = 0;
        for (auto* r : Ropes()) n += r->isStretching;
        return n;
    }
    // The rope that grows from `start`, or null.
    RopeBehavior* RopeFrom(Vector2 start) {
        for (auto* r : Ropes())
            if (Vector2::Distance(r->anchorPosStart.xy(), start) < 0.02f) return r;
        return nullptr;
    }
    // Every anchor of the scene is one end of some rope: no pin is left alone.
    bool NoLoneAnchors() {
        for (auto* a : Anchors()) {
            bool used = false;
            for (auto* r : Ropes()) used |= r->startRC.get() == a || r->endRC.get() == a;
            if (!used) return false;
        }
        return true;
    }
    // A press held for `frames` frames (0: down and up in the same frame).
    void Tap(Vector2 at, int frames) {
        Down(at);
        if (frames > 0) Step(frames);
        Up(at);
        Step(1);
    }
    void TapScreen(Vector2 screen) {
        Input::PointerDown(screen);
        Input::PointerUp(screen);
        Step(3);
    }
    Vector2 ScreenCentre(const std::string& path) {
        return FindObject(path)->GetComponent<RectTransform>()->screenRect().center();
    }
};

TEST_F(Strokes, TheRopeAfterABounceIsDrawnWhereThePlayerDrawsIt) {
    const Vector2 firstA{-1.33f, -6.13f}, firstB{1.33f, -6.13f};
    const Vector2 nextA{-2.0f, -3.67f}, nextB{2.17f, -3.67f};
    struct Case {
        float gap;  // seconds from the bounce to the next stroke
        int moves;  // frames of dragging: the stroke's speed
    } cases[] = {{0.2f, 1}, {0.2f, 12}, {1.0f, 4}, {1.0f, 20}, {3.3f, 1}, {3.3f, 8}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << " s, " << c.moves << " moves");
        StartAndSettle();
        // A rope right at the sun's feet: the sun bounces off it as soon as it is placed.
        Stroke(firstA, firstB, c.moves);
        Step(1);
        RopeBehavior* first = RopeFrom(firstA);
        ASSERT_NE(first, nullptr);
        ASSERT_TRUE(first->isBreaking);
        EXPECT_EQ(Stretching(), 0);
        StepSeconds(c.gap);
        Stroke(nextA, nextB, c.moves);
        RopeBehavior* next = RopeFrom(nextA);
        ASSERT_NE(next, nullptr);
        EXPECT_FALSE(next->isStretching);
        ASSERT_TRUE(next->endRC);
        EXPECT_NEAR(next->endRC->transform().position().x, nextB.x, 0.02f);
        EXPECT_NEAR(next->endRC->transform().position().y, nextB.y, 0.02f);
        EXPECT_EQ(RopeFrom(firstB), nullptr);  // nothing grew from the broken rope's end
        EXPECT_EQ(Stretching(), 0);
        EXPECT_TRUE(NoLoneAnchors());
    }
}

TEST_F(Strokes, QuickTapsNeverLeaveARopeStretching) {
    struct Case {
        MODE mode;
        int frames;
    } cases[] = {{MODE::FREE_DRAW, 0}, {MODE::FREE_DRAW, 1}, {MODE::FREE_DRAW, 2},
                 {MODE::SNAP_DRAW, 0}, {MODE::SNAP_DRAW, 1}, {MODE::SNAP_DRAW, 2}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "mode " << static_cast<int>(c.mode) << ", " << c.frames << " frames");
        StartAndSettle(c.mode);
        RopeController* anchor = nullptr;
        if (c.mode != MODE::FREE_DRAW) {
            GameObject* a = Instantiate(TemplateRef("Prefabs/ropePointObj"), Vector3{-1.5f, 0, 0},
                                        Quaternion::Identity());
            anchor = a->GetComponent<RopeController>();
            anchor->isStartPoint = true;
            Step(1);
        }
        Tap({-1.5f, 0}, c.frames);
        // The pointer wanders off with no button held: nothing follows it.
        for (int i = 1; i <= 4; ++i) {
            Move({-1.5f + i * 0.75f, 0});
            Step(1);
        }
        EXPECT_EQ(Stretching(), 0);
        EXPECT_TRUE(Ropes().empty());
        if (anchor) {
            EXPECT_FALSE(anchor->haveRope);
            continue;
        }
        EXPECT_TRUE(Anchors().empty());
        // The next stroke is a rope of its own, from where it was drawn.
        Stroke({-1.5f, 1}, {1.5f, 1});
        ASSERT_EQ(Ropes().size(), 1u);
        EXPECT_EQ(Anchors().size(), 2u);
        RopeBehavior* rope = RopeFrom({-1.5f, 1});
        ASSERT_TRUE(rope && rope->endRC);
        EXPECT_FALSE(rope->isStretching);
        EXPECT_NEAR(rope->endRC->transform().position().x, 1.5f, 0.02f);
    }
}

// A stroke whose lift never comes (the window loses focus, the app goes to the background)
// places nothing, whatever it was over; the next stroke is a rope of its own.
TEST_F(Strokes, ALostStrokePlacesNothingAndTheNextOneDraws) {
    struct Case {
        MODE mode;
        bool overAnEnd;  // snap mode: lost while snapped to a free end anchor
    } cases[] = {{MODE::FREE_DRAW, false}, {MODE::SNAP_DRAW, false}, {MODE::SNAP_DRAW, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.mode)
                                        << (c.overAnEnd ? ", over an end" : ""));
        StartAndSettle(c.mode);
        RopeController *start = nullptr, *end = nullptr;
        if (c.mode != MODE::FREE_DRAW) {
            for (auto [at, isStart] : {std::pair{-1.5f, true}, std::pair{1.5f, false}}) {
                GameObject* a = Instantiate(TemplateRef("Prefabs/ropePointObj"), Vector3{at, 0, 0},
                                            Quaternion::Identity());
                (isStart ? start : end) = a->GetComponent<RopeController>();
                (isStart ? start : end)->isStartPoint = isStart;
            }
            Step(1);
        }
        Down({-1.5f, 0});
        Step(3);
        Move({c.overAnEnd ? 1.5f : 0.5f, 0});
        Step(2);
        ASSERT_EQ(Stretching(), 1);
        if (c.overAnEnd) {
            ASSERT_TRUE(end->haveRope);
        }
        Input::PointerCancel();
        Step(1);
        Up({1.5f, 0});  // the lift arrives late, after focus came back: nothing
        Step(2);
        EXPECT_EQ(Stretching(), 0);
        EXPECT_TRUE(Ropes().empty());
        if (start) {
            EXPECT_FALSE(start->haveRope);
            EXPECT_FALSE(end->haveRope);
            Stroke({-1.5f, 0}, {1.5f, 0});
        } else {
            EXPECT_TRUE(Anchors().empty());
            Stroke({-1.5f, 1}, {1.5f, 1});
        }
        ASSERT_EQ(Ropes().size(), 1u);
        EXPECT_FALSE(Ropes()[0]->isStretching);
        EXPECT_TRUE(Ropes()[0]->endRC);
    }
}

// A second finger on the glass is no part of the stroke: it neither ends the rope being
// drawn nor starts one of its own.
TEST_F(Strokes, ASecondFingerNeitherEndsNorStartsARope) {
    StartAndSettle();
    const Input::PointerId first = 1, second = 2;
    Input::PointerDown(ScreenOf({-1.5f, 0}), first);
    Step(3);
    Input::PointerDown(ScreenOf({0, 2}), second);
    Input::PointerMove(ScreenOf({0.5f, 2}), second);
    Step(2);
    Input::PointerUp(ScreenOf({0.5f, 2}), second);
    Input::PointerMove(ScreenOf({1.5f, 0.2f}), first);
    Step(2);
    ASSERT_EQ(Ropes().size(), 1u);
    EXPECT_EQ(Stretching(), 1);
    Input::PointerUp(ScreenOf({1.5f, 0.2f}), first);
    Step(2);
    ASSERT_EQ(Ropes().size(), 1u);
    RopeBehavior* rope = Ropes()[0];
    EXPECT_FALSE(rope->isStretching);
    ASSERT_TRUE(rope->endRC);
    EXPECT_NEAR(rope->endRC->transform().position().x, 1.5f, 0.02f);
    EXPECT_NEAR(rope->endRC->transform().position().y, 0.2f, 0.02f);
    EXPECT_EQ(Anchors().size(), 2u);
}

TEST_F(Strokes, PressesOnTheHudBoxesStartNoRope) {
    StartAndSettle();
    for (const char* box : {"Canvas/HUD/StageLabel", "Canvas/HUD/Candles"}) {
        SCOPED_TRACE(box);
        Vector2 at = ScreenCentre(box);
        Input::PointerDown(at);
        Step(2);
        for (int i = 1; i <= 6; ++i) {
            Input::PointerMove(at - Vector2{0, i * 40.0f});
            Step(1);
        }
        Input::PointerUp(at - Vector2{0, 240});
        Step(2);
        EXPECT_TRUE(Ropes().empty());
        EXPECT_TRUE(Anchors().empty());
    }
}

TEST_F(Strokes, AStrokeInTheHandWhenTheStageClearsIsDropped) {
    StartAndSettle();
    Down({-1.5f, 0});
    Step(3);
    Move({1.5f, 0});
    Step(2);
    ASSERT_EQ(Stretching(), 1);
    Ball()->transform().SetPosition(FindObject("Goal")->transform().position());
    StepUntil([&] { return gm->status == STATUS::CLEARED; }, 1);
    ASSERT_EQ(gm->status, STATUS::CLEARED);
    StepUntil([&] { return Shown("Canvas/ClearPanel"); }, 6);
    ASSERT_TRUE(Shown("Canvas/ClearPanel"));
    Input::PointerMove(ScreenCentre("Canvas/ClearPanel/Card"));
    Step(1);
    Input::PointerUp(ScreenCentre("Canvas/ClearPanel/Card"));
    Step(3);
    EXPECT_TRUE(Ropes().empty());
    EXPECT_TRUE(Anchors().empty());
}

TEST_F(Strokes, TapsOnTheEndPanelsStartNoRopeAndNoPinGlowsThere) {
    struct Case {
        const char* panel;
        STATUS status;
    } cases[] = {{"Canvas/FailedPanel", STATUS::FAILED}, {"Canvas/ClearPanel", STATUS::CLEARED}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.panel);
        StartAndSettle();
        Stroke({-1.5f, 1}, {1.5f, 1});  // a placed rope stays up under the panel
        Step(1);
        if (c.status == STATUS::FAILED)
            Ball()->transform().SetPosition({0, -9.6f, 0});
        else
            Ball()->transform().SetPosition(FindObject("Goal")->transform().position());
        StepUntil([&] { return Shown(c.panel); }, 6);
        ASSERT_TRUE(Shown(c.panel));
        EXPECT_EQ(gm->status, c.status);
        size_t ropes = Ropes().size();
        for (Vector2 at :
             {ScreenCentre(std::string(c.panel) + "/Card"), Vector2{60, 200}, Vector2{480, 900}}) {
            TapScreen(at);
            Down({0, -2});  // a full stroke over the dimmed stage, too
            Step(2);
            Move({2, -2});
            Step(2);
            Up({2, -2});
            Step(2);
        }
        EXPECT_EQ(Ropes().size(), ropes);
        EXPECT_EQ(Stretching(), 0);
        EXPECT_TRUE(NoLoneAnchors());
        for (auto* a : Anchors()) {
            Transform* mark = a->transform().Find("Start/FreeMark");  // the free start pin's glow
            EXPECT_FALSE(mark->gameObject()->activeInHierarchy());
        }
    }
}
}  // namespace

namespace {
class StrokeFeedback : public Strokes {
  protected:
    GameObject* Glow(RopeBehavior* r) { return r->transform().Find("Glow")->gameObject(); }
    Color GlowColor(RopeBehavior* r) { return Glow(r)->GetComponent<SpriteRenderer>()->color; }
};

TEST_F(StrokeFeedback, AStrokeShowsWhileDrawnWhetherItWillStayAndARejectedOneShakesOff) {
    float goalY = 5.2f;
    struct Case {
        const char* name;
        Vector2 from, to;
        bool stays;
    } cases[] = {{"long enough", {-1.5f, 0}, {1.5f, 0.3f}, true},
                 {"too short", {0, 0}, {0.6f, 0}, false},
                 {"above the goal", {-1, goalY - 1}, {1, goalY + 0.5f}, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        StartAndSettle();
        Down(c.from);
        Step(3);
        for (int i = 1; i <= 5; ++i) {
            Move(c.from + (c.to - c.from) * (i / 5.0f));
            Step(1);
        }
        ASSERT_EQ(Ropes().size(), 1u);
        RopeBehavior* rope = Ropes()[0];
        ASSERT_TRUE(Glow(rope)->activeSelf());
        EXPECT_EQ(GlowColor(rope), c.stays ? rope->drawGlow : rope->rejectGlow);
        Up(c.to);
        Step(1);
        if (c.stays) {
            EXPECT_FALSE(Glow(rope)->activeSelf());  // placed: the rope alone
            EXPECT_EQ(FindObject("RopeReject"), nullptr);
            continue;
        }
        EXPECT_TRUE(Ropes().empty());
        GameObject* ghost = FindObject("RopeReject");
        ASSERT_NE(ghost, nullptr);
        EXPECT_NEAR(ghost->transform().position().x, c.from.x, 0.01f);
        EXPECT_NEAR(ghost->transform().localScale().y, Vector2::Distance(c.from, c.to) * 3.12f,
                    0.05f);
        StepSeconds(0.7f);
        EXPECT_EQ(FindObject("RopeReject"), nullptr);
    }
}

TEST_F(StrokeFeedback, TheBreakBurstComesFromWhereTheSunHitAtItsOwnSize) {
    for (float hitX : {-1.0f, 0.9f}) {
        SCOPED_TRACE(hitX);
        StartAndSettle();
        Stroke({-2, -2}, {2, -2});
        RopeBehavior* rope = RopeFrom({-2, -2});
        ASSERT_NE(rope, nullptr);
        Ball()->transform().SetPosition({hitX, -0.5f, 0});
        Ball()->rb->SetVelocity({0, 0});
        StepUntil([&] { return rope->isBreaking; }, 2);
        ASSERT_TRUE(rope->isBreaking);
        Transform* burst = rope->transform().GetChild(2);
        EXPECT_NEAR(burst->position().x, hitX, 0.3f);
        EXPECT_NEAR(burst->position().y, -2, 0.15f);
        EXPECT_NEAR(burst->lossyScale().x, 1, 1e-3f);
        EXPECT_NEAR(burst->lossyScale().y, 1, 1e-3f);
    }
}
}  // namespace
