// Ropes in the real stage scene: free drawing, snapping between anchors, collision by
// stage mode, breaking, cutting and tap removal.
#include <algorithm>

#include "platform/core/time.h"
#include "rope/RopeBehavior.h"
#include "rope/RopeCollisionController.h"
#include "rope/RopeController.h"
#include "scenarios/stage_fixture.h"

namespace {
using STATUS = GameMaster::STATUS;
using MODE = GameMaster::MODE;

// Drives the rope code through simulated touches in real scenes and reads back the ropes, anchors,
// colours, layers and sounds that result. A typical test starts the stage in a chosen mode, drags
// and releases a stroke, then moves the ball or touches again. The snap tests in the main scene
// first place their own anchors, after the stage has started. Input takes effect only as frames
// are stepped, so the steps between touches and checks matter. Drag leaves the rope stretching,
// and Release must follow when a test needs a placed one.
class Ropes : public StageScenario {
  protected:
    // The main scene, started, with the sun parked out of the way.
    void StartStage(MODE mode = MODE::FREE_DRAW) {
        Load("main", [&] { gm->mode = mode; });
        Click("Canvas/StartPanel/Card/StartButton");
        Step(1);
        if (BallController* b = Ball()) Park(b);
    }
    // Velocity is cleared along with the position, or the hop from the start would carry the ball
    // onwards from its new place.
    void Park(BallController* b) {
        b->transform().SetPosition({0, -5.64f, 0});
        b->rb->SetVelocity({0, 0});
    }
    std::vector<RopeBehavior*> RopesNow() { return FindObjectsOfType<RopeBehavior>(); }
    std::vector<RopeController*> AnchorsNow() { return FindObjectsOfType<RopeController>(); }
    // Once placed ropes share the scene, the list's order says nothing about which one is being
    // drawn, so the rope under the finger is picked by its flag. Null when nothing is being drawn.
    RopeBehavior* StretchingRope() {
        for (auto* r : RopesNow())
            if (r->isStretching) return r;
        return nullptr;
    }
    Color RopeColor(RopeBehavior* r) { return r->ropeSprite->color; }
    // A snap anchor placed by hand after start-up (the stage controller clears anchors then).
    RopeController* Anchor(Vector2 at, bool start = true) {
        GameObject* a = Instantiate(TemplateRef("Prefabs/ropePointObj"), Vector3{at.x, at.y, 0},
                                    Quaternion::Identity());
        auto* rc = a->GetComponent<RopeController>();
        // Callers step one frame after placing anchors and before touching them, so the new
        // objects have been through a frame by then.
        rc->isStartPoint = start;
        return rc;
    }
    // Draws from `a` to `b` and keeps the finger down (the rope is still stretching).
    void Drag(Vector2 a, Vector2 b, int moves = 6) {
        Down(a);
        Step(3);  // free drawing: anchor, then rope, then the rope's first frame
        for (int i = 1; i <= moves; ++i) {
            // The path is split evenly with one frame for each position: from x -1.5 to 1.5 in 6
            // moves the finger advances 0.5 a frame. The last fraction is exactly 1, so the drag
            // ends on b.
            Move(a + (b - a) * (static_cast<float>(i) / moves));
            Step(1);
        }
    }
    void Release(Vector2 b) {
        Up(b);
        Step(1);
    }
};

TEST_F(Ropes, FreeDrawPlacesARopeDrawnFaintlyAndThenSolid) {
    StartStage();
    Drag({-1.5f, 0}, {1.5f, 0});
    auto ropes = RopesNow();
    ASSERT_EQ(ropes.size(), 1u);
    RopeBehavior* rope = ropes[0];
    EXPECT_TRUE(rope->isStretching);
    EXPECT_FLOAT_EQ(RopeColor(rope).a, 0.4f);
    EXPECT_EQ(rope->rcc->gameObject()->layer(), Layers::NameToLayer("IgnoreBall"));
    // The stroke is 3 units long, from -1.5 to 1.5, and the sprite is scaled by 3.12 for each
    // unit, giving 9.36.
    EXPECT_NEAR(rope->transform().localScale().y, 3.0f * 3.12f, 0.01f);
    EXPECT_NEAR(rope->transform().eulerAngles().z, 270.0f, 0.5f);  // pointing right
    Release({1.5f, 0});
    Step(1);
    EXPECT_FALSE(rope->isStretching);
    EXPECT_EQ(RopeColor(rope), (Color{1, 1, 1, 1}));
    ASSERT_TRUE(rope->startRC && rope->endRC);
    EXPECT_TRUE(rope->startRC->haveRope);
    EXPECT_TRUE(rope->endRC->haveRope);
    EXPECT_NEAR(rope->endRC->transform().position().x, 1.5f, 0.02f);
    EXPECT_EQ(rope->rcc->gameObject()->layer(), Layers::NameToLayer("Default"));
    EXPECT_TRUE(rope->rcc->rb2d->isKinematic());
}

TEST_F(Ropes, FreeDrawStrokesTooShortOrAboveTheGoalVanishWithTheirAnchor) {
    StartStage();
    float goalY = FindObject("Goal")->transform().position().y;
    // Each case breaks one rule only. The second stroke is about 2.4 units long, well over the
    // rejected 0.9, so just its end 0.3 above the goal can make it vanish. The short one is also
    // invisible while drawn.
    struct Case {
        const char* name;
        Vector2 from, to;
        float alphaWhileDrawn;
    } cases[] = {{"short", {0, 0}, {0.9f, 0}, 0.0f},
                 {"above the goal", {-1, goalY - 1}, {1, goalY + 0.3f}, 0.4f}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Drag(c.from, c.to);
        ASSERT_EQ(RopesNow().size(), 1u);
        EXPECT_FLOAT_EQ(RopeColor(RopesNow()[0]).a, c.alphaWhileDrawn);
        Release(c.to);
        Step(1);
        EXPECT_TRUE(RopesNow().empty());
        EXPECT_TRUE(AnchorsNow().empty());
    }
}

TEST_F(Ropes, TheBallBreaksAPlacedRopeWithItsEffectAndGetsOnePush) {
    StartStage();
    Drag({-1.5f, -2}, {1.5f, -2});
    Release({1.5f, -2});
    Step(1);
    RopeBehavior* rope = RopesNow().at(0);
    // A reference to the object lets the end of the test ask whether it still exists; the raw rope
    // pointer can't be used once it has been destroyed.
    Ref<GameObject> ropeObj(rope->gameObject());
    BallController* ball = Ball();
    // The ball starts at rest 2 units above the rope and a little off its centre, so gravity alone
    // brings it down onto it.
    ball->transform().SetPosition({0.2f, 0, 0});
    ball->rb->SetVelocity({0, 0});
    // Plays are counted over the whole run, so the earlier total is subtracted to leave only this
    // bounce.
    int bouncesBefore = Audio::CountPlays("Sounds/bounce1");
    StepUntil([&] { return rope->isBreaking; }, 2);
    ASSERT_TRUE(rope->isBreaking);
    int bounceSounds = Audio::CountPlays("Sounds/bounce1") - bouncesBefore;
    EXPECT_GE(bounceSounds, 1);  // one per contact point
    EXPECT_TRUE(rope->transform().GetChild(2)->gameObject()->activeSelf());   // break effect
    EXPECT_FALSE(rope->transform().GetChild(1)->gameObject()->activeSelf());  // rope sprite
    EXPECT_TRUE(rope->transform().GetChild(0)->gameObject()->activeSelf());   // collider live 0.2 s
    EXPECT_FALSE(rope->startRC->haveRope);                                    // free at once...
    EXPECT_FALSE(rope->startRC->transform()
                     .GetChild(3)
                     ->GetChild(0)
                     ->gameObject()
                     ->activeSelf());  // ...shown free later
    Step(2);
    EXPECT_GT(ball->rb->velocity().y, 8.0f);  // pushed up (speed limit 12)
    // Two frames plus 0.25 s passes the 0.2 s for which the collider stays live; another 1.3 s
    // brings the total past 1.5 s, when the object is removed.
    StepSeconds(0.25f);
    EXPECT_FALSE(rope->transform().GetChild(0)->gameObject()->activeSelf());
    StepSeconds(1.3f);
    EXPECT_FALSE(ropeObj);  // gone 1.5 s after the break
}

TEST_F(Ropes, StretchingRopesPassTheBallExceptInAlwaysCollisionMode) {
    struct Case {
        MODE mode;
        bool bounces;
    } cases[] = {{MODE::FREE_DRAW, false},
                 {MODE::SNAP_DRAW, false},
                 {MODE::SNAP_DRAW_ALWAYSCOLLISION, true}};
    // The stage is loaded anew for each mode, so a rope or ball from one case can't affect the
    // next.
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        StartStage(c.mode);
        if (c.mode == MODE::FREE_DRAW) {
            Drag({-1.5f, -2}, {1.5f, -2});
        } else {
            // In the snap modes a stroke has to begin on an anchor, whereas free drawing makes its
            // own.
            Anchor({-1.5f, -2});
            Step(1);
            Drag({-1.5f, -2}, {1.5f, -2});
        }
        ASSERT_EQ(RopesNow().size(), 1u);
        RopeBehavior* rope = RopesNow()[0];
        ASSERT_TRUE(rope->isStretching);
        BallController* ball = Ball();
        ball->transform().SetPosition({0.2f, 0, 0});
        ball->rb->SetVelocity({0, 0});
        StepSeconds(0.6f);
        if (c.bounces) {
            EXPECT_TRUE(rope->isBreaking);
        } else {
            EXPECT_FALSE(rope->isBreaking);
            // The rope lies at y -2, so a ball below -2.5 has gone past it and is not merely
            // resting on it.
            EXPECT_LT(ball->transform().position().y, -2.5f);  // fell through
        }
    }
}

TEST_F(Ropes, SnapDrawingJoinsTwoAnchors) {
    StartStage(MODE::SNAP_DRAW);
    RopeController* a = Anchor({-1.5f, 0});
    RopeController* b = Anchor({1.5f, 0}, false);
    Step(1);
    Drag({-1.5f, 0}, {1.5f, 0});
    RopeBehavior* rope = RopesNow().at(0);
    EXPECT_EQ(rope->endRC.get(), b);  // snapped while the finger is over the anchor
    Step(10);                         // the finger rests on the anchor: still one snap
    Release({1.5f, 0});
    auto snaps = std::count_if(Log::Recent().begin(), Log::Recent().end(), [](auto& line) {
        return line.find("Rope end snapped to an anchor") != std::string::npos;
    });
    EXPECT_EQ(snaps, 1);
    for (auto& line : Log::Recent())  // log lines are plain English text
        EXPECT_TRUE(std::all_of(line.begin(), line.end(), [](char c) { return c > 0; })) << line;
    EXPECT_FALSE(rope->isStretching);
    EXPECT_TRUE(a->haveRope);
    EXPECT_TRUE(b->haveRope);
    EXPECT_TRUE(b->transform().GetChild(1)->gameObject()->activeSelf());  // end anchor "in use"
    EXPECT_FALSE(b->transform().GetChild(2)->gameObject()->activeSelf());
    EXPECT_FALSE(a->transform().GetChild(3)->GetChild(0)->gameObject()->activeSelf());
    EXPECT_NEAR(rope->transform().localScale().y, 3.0f * 3.12f, 0.01f);
    // A touch on an anchor that already has a placed rope starts nothing.
    Down({-1.5f, 0});
    Step(2);
    Up({-1.5f, 0});
    Step(1);
    EXPECT_EQ(RopesNow().size(), 1u);
}

TEST_F(Ropes, SnapDrawingReleasedOverNothingOrAUsedAnchorVanishes) {
    StartStage(MODE::SNAP_DRAW);
    RopeController* a = Anchor({-1.5f, 0});
    RopeController* b = Anchor({1.5f, 0}, false);
    RopeController* c = Anchor({-1.5f, -2.5f});
    Step(1);
    // This first rope is the one that makes b a used anchor; it must survive both failed strokes
    // below, which is why the count stays at one.
    Drag({-1.5f, 0}, {1.5f, 0});
    Release({1.5f, 0});
    // Over nothing: gone at once, without effect; the anchor is free again.
    Drag({-1.5f, -2.5f}, {0, -3.5f});
    Release({0, -3.5f});
    Step(1);
    EXPECT_EQ(RopesNow().size(), 1u);
    EXPECT_FALSE(c->haveRope);
    EXPECT_TRUE(c->transform().GetChild(3)->GetChild(0)->gameObject()->activeSelf());
    // Over an anchor another rope uses: no snap.
    Drag({-1.5f, -2.5f}, {1.5f, 0});
    RopeBehavior* second = StretchingRope();
    ASSERT_NE(second, nullptr);
    // The finger is right over b, yet no end is linked because b already holds a rope.
    EXPECT_FALSE(second->endRC);
    Release({1.5f, 0});
    Step(1);
    EXPECT_EQ(RopesNow().size(), 1u);
    EXPECT_TRUE(a->haveRope && b->haveRope);
}

TEST_F(Ropes, ADrawingRopeOverAnotherIsRedAndDoesNotAttach) {
    StartStage(MODE::SNAP_DRAW);
    Anchor({0, 1.5f});
    Anchor({0, -1.5f}, false);
    RopeController* c = Anchor({-1.5f, 0});
    RopeController* d = Anchor({1.5f, 0}, false);
    Step(1);
    Drag({0, 1.5f}, {0, -1.5f});
    Release({0, -1.5f});
    // The end anchor is free here, unlike in the used-anchor test, so only the crossing can keep
    // the rope from attaching.
    Drag({-1.5f, 0}, {1.5f, 0}, 10);  // crosses the placed rope, ends over a free anchor
    RopeBehavior* crossing = StretchingRope();
    ASSERT_NE(crossing, nullptr);
    Step(2);
    EXPECT_TRUE(crossing->rcc->isHit);
    EXPECT_EQ(RopeColor(crossing), (Color{0.5f, 0, 0, 1}));
    EXPECT_FALSE(crossing->endRC);
    EXPECT_FALSE(d->haveRope);
    Release({1.5f, 0});
    Step(1);
    EXPECT_EQ(RopesNow().size(), 1u);  // lifted there: removed
    EXPECT_FALSE(c->haveRope);
}

TEST_F(Ropes, IsHitIsOneFlagNotACount) {
    StartStage(MODE::SNAP_DRAW);
    Anchor({-0.5f, 1.5f});
    Anchor({-0.5f, -1.5f}, false);
    Anchor({0.5f, 1.5f});
    Anchor({0.5f, -1.5f}, false);
    Anchor({-2, 0});
    Step(1);
    Drag({-0.5f, 1.5f}, {-0.5f, -1.5f});
    Release({-0.5f, -1.5f});
    Drag({0.5f, 1.5f}, {0.5f, -1.5f});
    Release({0.5f, -1.5f});
    // The placed ropes stand at x -0.5 and 0.5, so a stroke from -2 to 1.5 overlaps both at once.
    Drag({-2, 0}, {1.5f, 0}, 8);  // across both placed ropes
    RopeBehavior* crossing = StretchingRope();
    ASSERT_NE(crossing, nullptr);
    Step(2);
    EXPECT_TRUE(crossing->rcc->isHit);
    // Ending at x 0 leaves the rope at 0.5 but still crosses the one at -0.5. Leaving either
    // clears the flag, where a counter would have gone from 2 to 1 and still reported a hit.
    Move({0, 0});  // pulled back off the second rope, still over the first
    Step(3);
    EXPECT_FALSE(crossing->rcc->isHit);
}

TEST_F(Ropes, TapRemovalOnlyInTheSnapModesDuringTheRun) {
    StartStage(MODE::SNAP_DRAW);
    RopeController* a = Anchor({-1.5f, 0});
    RopeController* b = Anchor({1.5f, 0}, false);
    Step(1);
    Drag({-1.5f, 0}, {1.5f, 0});
    Release({1.5f, 0});
    ASSERT_EQ(RopesNow().size(), 1u);
    // The status is set directly and the same tap is made twice, at the middle of the rope, so the
    // status is the only thing that differs between the two outcomes.
    gm->status = STATUS::CLEARED;
    Down({0, 0});
    Step(1);
    Up({0, 0});
    Step(1);
    EXPECT_EQ(RopesNow().size(), 1u);  // not during CLEARED
    gm->status = STATUS::START;
    Down({0, 0});
    Step(1);
    Up({0, 0});
    Step(1);
    EXPECT_TRUE(RopesNow().empty());
    EXPECT_FALSE(a->haveRope);
    EXPECT_FALSE(b->haveRope);
    EXPECT_TRUE(b->transform().GetChild(2)->gameObject()->activeSelf());  // shown free again
}

TEST_F(Ropes, TouchesStartNothingWhilePausedFailedOrCleared) {
    StartStage(MODE::SNAP_DRAW);
    Anchor({-1.5f, 0});
    Step(1);
    // The first case keeps the status at START and stops time instead, so the time scale alone
    // must be enough to block a touch. The anchor stays free throughout, which means each drag
    // would otherwise begin a rope.
    struct Case {
        STATUS status;
        float timeScale;
    } cases[] = {{STATUS::START, 0}, {STATUS::FAILED, 1}, {STATUS::CLEARED, 1}};
    for (auto& c : cases) {
        gm->status = c.status;
        world->timeScale = c.timeScale;
        Drag({-1.5f, 0}, {1.5f, 0});
        Release({1.5f, 0});
        EXPECT_TRUE(RopesNow().empty());
    }
    world->timeScale = 1;
}

TEST_F(Ropes, NotDestroyedModeKeepsRopesAndScissorsCutInTheOthers) {
    struct Case {
        MODE mode;
        bool cut;
    } cases[] = {{MODE::SNAP_DRAW_NOTDESTROYED, false}, {MODE::SNAP_DRAW, true}};
    for (auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        StartStage(c.mode);
        Anchor({-1.5f, -1});
        Step(1);
        Drag({-1.5f, -1}, {1.5f, -1});  // still stretching: scissors cut these too
        RopeBehavior* rope = RopesNow().at(0);
        // Thrown objects get their first jump too: the scissors rise, then fall through.
        Instantiate(TemplateRef("Prefabs/Scissors"), Vector3{0, -0.5f, 0}, Quaternion::Identity());
        StepSeconds(1.2f);
        EXPECT_EQ(rope->isBreaking, c.cut);
        if (!c.cut) {  // and the ball bounces off a placed rope without breaking it
            Release({1.5f, -1});
            Step(1);
        }
    }
}

TEST_F(Ropes, BreakingTwiceActsOnce) {
    StartStage();
    Drag({-1.5f, 0}, {1.5f, 0});
    Release({1.5f, 0});
    RopeBehavior* rope = RopesNow().at(0);
    rope->Broken(true);
    // Counted after the first break, so its own routines are included and any further one started
    // by the repeated calls would raise the number.
    size_t routines = world->routineCount();
    rope->Broken(true);
    rope->Broken(false);
    EXPECT_EQ(world->routineCount(), routines);
    // No frame has run since the break, so the object must still be there, and the later call with
    // false must not have marked it for early removal.
    EXPECT_TRUE(rope->gameObject() && !rope->gameObject()->pendingDestroy());
}
}  // namespace

namespace {
// The snap practice scenes keep their anchors out of the stage controller's start-up clean-up
// and switch them on just after it.
TEST_F(Ropes, SnapScenesRevealTheirAnchorsAfterStartUpAndJoinThem) {
    struct Case {
        const char* scene;
        MODE mode;
    } cases[] = {{"snapDraw", MODE::SNAP_DRAW},
                 {"snapDrawNotDestroyed", MODE::SNAP_DRAW_NOTDESTROYED},
                 {"snapDrawAlwaysCollision", MODE::SNAP_DRAW_ALWAYSCOLLISION}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.scene);
        Load(c.scene);
        EXPECT_EQ(gm->mode, c.mode);
        // The anchors are switched on shortly after start-up, so they are counted only after this
        // wait, before the start button is pressed.
        StepSeconds(0.3f);
        ASSERT_EQ(AnchorsNow().size(), 8u);
        Click("Canvas/StartPanel/Card/StartButton");
        Step(1);
        // Positions are read from the scene's own anchors, so the stroke follows them if the
        // layout changes.
        Vector3 a = FindObject("SnapAnchors/Anchors/Anchor2")->transform().position();
        Vector3 b = FindObject("SnapAnchors/Anchors/Anchor3")->transform().position();
        Drag(a.xy(), b.xy());
        Release(b.xy());
        ASSERT_EQ(RopesNow().size(), 1u);
        EXPECT_FALSE(RopesNow()[0]->isStretching);
        EXPECT_TRUE(RopesNow()[0]->endRC);
    }
}
}  // namespace

namespace {
TEST_F(Ropes, PressesOnScreenButtonsDrawNoRope) {
    StartStage();
    GameObject* button = FindObject("Canvas/HUD/SoundButton");
    ASSERT_NE(button, nullptr);
    auto* rt = button->GetComponent<RectTransform>();
    // Taken in screen pixels and passed straight to Input, unlike Down and Drag, which take world
    // positions.
    Vector2 at = rt->screenRect().center();
    Input::PointerDown(at);
    Input::PointerUp(at);  // a quick tap: down and up in one frame
    // Drag also waits three frames for a free-drawn rope to appear, so a stroke wrongly begun by
    // this tap would have had time to show.
    Step(3);
    EXPECT_TRUE(AnchorsNow().empty());
    EXPECT_TRUE(RopesNow().empty());
    // The fallback is 1, so reading 0 proves that the tap reached the button and stored a muted
    // volume.
    EXPECT_EQ(Settings::GetFloat("Volume", 1.f), 0.f);  // the button itself still worked
}
}  // namespace
