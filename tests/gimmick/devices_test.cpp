// The rotating devices on their real templates: windmill spin and hum, swing slant, drag
// and label, cannon catch, sweep and shot.
#include "device_fixture.h"
#include "gimmick/CannonCollider.h"
#include "gimmick/CannonController.h"
#include "gimmick/SwingController.h"
#include "gimmick/WindmillController.h"

namespace {

using Kind = Audio::Event::Kind;

int Stops() {
    int n = 0;
    for (auto& e : Audio::Events()) n += e.kind == Kind::Stop;
    return n;
}

// ---------------------------------------------------------------- windmill

class Windmill : public DeviceTest {
  protected:
    WindmillController* Make(WindmillController::ROTATE_DIRECT d, float speed = 2) {
        auto* w = Of<WindmillController>(Place("Yokai/Devices/Windmill", {0, 0}));
        Step(1);
        w->rotateSpeed = speed;
        w->rotateDirect = d;
        return w;
    }
};

TEST_F(Windmill, TurnsItsSpeedEverySixtiethOfASecondOppositeWaysForLeftAndRight) {
    struct Case {
        WindmillController::ROTATE_DIRECT dir;
        float perSecond;  // on screen, anticlockwise positive
    };
    const Case cases[] = {{WindmillController::ROTATE_DIRECT::LEFT, -120},
                          {WindmillController::ROTATE_DIRECT::RIGHT, 120}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.dir));
        auto* w = Make(c.dir);
        float before = ScreenAngle(w);
        Step(30);
        EXPECT_NEAR(ScreenAngle(w), before, 1e-3f) << "no spin before the first Initialize";
        w->Initialize();
        before = ScreenAngle(w);
        Step(30);  // half a second
        EXPECT_NEAR(AngleDelta(before, ScreenAngle(w)), c.perSecond / 2, 0.05f);
        // Paused: the spin stands still.
        Time::SetTimeScale(0);
        float paused = ScreenAngle(w);
        Step(20);
        EXPECT_NEAR(ScreenAngle(w), paused, 1e-3f);
        Time::SetTimeScale(1);
        Destroy(w->transform().parent()->gameObject());
    }
}

TEST_F(Windmill, LongTouchesStartTheHumAndItStopsShortlyAfterTheLastOne) {
    struct Case {
        const char* name;
        float touch;        // first touch, seconds
        float gap;          // released for, then touched again (0: no second touch)
        int collideSounds;  // collision sounds in all
        bool looping;       // the hum is playing at the end
        bool stopped;       // the hum was started and stopped
    };
    const Case cases[] = {
        {"short touch", 0.4f, 0, 1, false, false},
        {"long touch", 0.6f, 0, 1, true, false},
        {"quick re-touch keeps the hum", 0.6f, 0.05f, 1, true, false},
        {"long release stops it", 0.6f, 0.2f, 2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* w = Make(WindmillController::ROTATE_DIRECT::LEFT);
        Audio::ClearEvents();
        Collision2D touch;
        w->OnCollisionEnter2D(touch);
        Step(int(c.touch * 60 + 0.5f));
        if (c.gap > 0) {
            w->OnCollisionExit2D(touch);
            Step(int(c.gap * 60 + 0.5f));
            w->OnCollisionEnter2D(touch);
            Step(2);
        }
        EXPECT_EQ(Audio::CountPlays("Sounds/collide"), c.collideSounds);
        EXPECT_EQ(w->isPlaySe, c.looping);
        EXPECT_EQ(Audio::CountPlays("Sounds/windmill"), c.looping || c.stopped ? 1 : 0);
        EXPECT_EQ(Stops() > 0, c.stopped);
        Destroy(w->transform().parent()->gameObject());
        Step(1);
    }
}

TEST_F(Windmill, TheEndOfAnyTouchEndsTouchingForAll) {
    auto* w = Make(WindmillController::ROTATE_DIRECT::LEFT);
    Collision2D a, b;
    w->OnCollisionEnter2D(a);
    w->OnCollisionEnter2D(b);
    Step(20);
    w->OnCollisionExit2D(a);
    Step(40);  // b still leans on it, but the one flag says nobody does
    EXPECT_FALSE(w->isTouch);
    EXPECT_FALSE(w->isPlaySe);
}

TEST_F(Windmill, TheSunHittingABladeIsPushedAndHeard) {
    auto* w = Make(WindmillController::ROTATE_DIRECT::LEFT);
    w->Initialize();
    gm->status = GameMaster::STATUS::START;
    Audio::ClearEvents();
    BallController* sun = Sun({0.6f, 3});
    float t = 0;
    while (Y(sun) > -4 && t < 3) {
        Step(1);
        t += kFrame;
        if (Audio::CountPlays("Sounds/collide") > 0) break;
    }
    EXPECT_GE(Audio::CountPlays("Sounds/collide"), 1);
    EXPECT_GT(Y(sun), 0.5f) << "stopped on the blades, not passed through";
}

// ---------------------------------------------------------------- swing

class Swing : public DeviceTest {
  protected:
    SwingController* Make(float holderZ) {
        holder = Place("Yokai/Devices/Swing", {0, 0}, holderZ);
        auto* s = Of<SwingController>(holder);
        Step(1);
        return s;
    }
    std::string Label(SwingController* s) { return s->angleTxt ? s->angleTxt->text : "(none)"; }
    // Grabs the board at its centre and points the holder's x axis towards `degrees`.
    void TurnTo(float degrees) {
        Down({0.2f, 0});
        Step(1);
        Vector2 to{2 * std::cos(degrees * kDeg2Rad), 2 * std::sin(degrees * kDeg2Rad)};
        Move(to);
        Step(1);
        Up(to);
        Step(1);
    }
    GameObject* holder = nullptr;
};

TEST_F(Swing, LabelShowsTheAngleBeforePlayAndModulo180WhileDragged) {
    // Angles a hair past the whole degree, as the float maths leave them.
    auto* s = Make(350.4f);
    EXPECT_EQ(Label(s), "10\uFF9F");
    struct Case {
        float to;
        const char* label;
    };
    const Case cases[] = {
        {190.4f, "170\uFF9F"}, {180.4f, "0\uFF9F"}, {90.4f, "90\uFF9F"}, {30.4f, "30\uFF9F"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.to);
        TurnTo(c.to);
        EXPECT_NEAR(AngleDelta(holder->transform().eulerAngles().z, c.to), 0, 0.05f);
        EXPECT_EQ(Label(s), c.label);
    }
}

TEST_F(Swing, InitializeSetsTheSlantAndPlayStopsTheDrag) {
    struct Case {
        SwingController::ROTATE_DIRECT dir;
        float localZ;
    };
    for (const Case& c : {Case{SwingController::ROTATE_DIRECT::LEFT, 25},
                          Case{SwingController::ROTATE_DIRECT::RIGHT, 335}}) {
        auto* s = Make(0);
        s->swingSpeed = 25;
        s->rotateDirect = c.dir;
        s->Initialize();
        EXPECT_NEAR(LocalZ(s), c.localZ, 1e-3f);
        Step(30);
        EXPECT_NEAR(LocalZ(s), c.localZ, 1e-3f) << "the swing does not move by itself";
        s->SetStart();
        TurnTo(120);
        EXPECT_NEAR(holder->transform().eulerAngles().z, 0, 1e-3f);
        EXPECT_FALSE(s->gimmickCtrl->activeSelf());
        Destroy(holder);
        Step(1);
    }
}

TEST_F(Swing, WithoutAHandleThereIsNoLabelButDraggingStillTurns) {
    holder = Place("Yokai/Devices/Swing", {0, 0});
    auto* s = Of<SwingController>(holder);
    Destroy(s->gimmickCtrl.get());
    Step(2);
    EXPECT_FALSE(s->angleTxt);
    TurnTo(60);
    EXPECT_NEAR(holder->transform().eulerAngles().z, 60, 0.05f);
}

TEST_F(Swing, TheSunBouncesOffTheSlantedBoard) {
    auto* s = Make(0);
    s->swingSpeed = 30;
    s->Initialize();  // slants up to the right: the sun rolls off to the left
    gm->status = GameMaster::STATUS::START;
    BallController* sun = Sun({0.3f, 2});
    // It lands on the board and bounces back up, thrown to the left by the slant.
    bool bounced = false;
    for (int i = 0; i < 60 && !bounced; ++i) {
        Step(1);
        Vector2 v = Body(sun)->velocity();
        bounced = v.y > 1 && v.x < -0.5f;
        EXPECT_GT(Y(sun), 0) << "never through the board";
    }
    EXPECT_TRUE(bounced);
}

// ---------------------------------------------------------------- cannon

class Cannon : public DeviceTest {
  protected:
    CannonController* Make(CannonController::ROTATE_DIRECT d, float tilt) {
        holder = Place("Yokai/Devices/Cannon", {-2, -2});
        auto* c = Of<CannonController>(holder);
        Step(1);
        c->rotateDirect = d;
        c->tilt = tilt;
        c->Initialize();
        return c;
    }
    Vector2 MuzzleAt(CannonController* c) { return c->transform().Find("Muzzle")->position().xy(); }
    GameObject* holder = nullptr;
};

TEST_F(Cannon, CatchesTheSunSweepsTheArcAndFiresFromItsFarEnd) {
    struct Case {
        CannonController::ROTATE_DIRECT dir;
        float start, end;
    };
    const Case cases[] = {{CannonController::ROTATE_DIRECT::LEFT, 330, 30},
                          {CannonController::ROTATE_DIRECT::RIGHT, 30, 330}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        auto* cannon = Make(c.dir, 30);
        EXPECT_NEAR(LocalZ(cannon), c.start, 1e-3f);
        BallController* sun = Sun(MuzzleAt(cannon) + Vector2{0.3f, 0.2f});
        float gravity = Body(sun)->gravityScale();
        Audio::ClearEvents();
        Step(3);
        ASSERT_TRUE(cannon->inBall);
        EXPECT_EQ(Audio::CountPlays("Sounds/cannonSet"), 1);
        EXPECT_EQ(sun->transform().parent(), cannon->transform().Find("Muzzle"));
        EXPECT_FLOAT_EQ(Body(sun)->gravityScale(), 0);
        EXPECT_NEAR(Vector2::Distance(sun->transform().position().xy(), MuzzleAt(cannon)), 0,
                    0.05f);

        int frames = 0;
        while (!cannon->isShot && frames < 200) {
            Step(1);
            ++frames;
            // It carries the sun round with it.
            EXPECT_NEAR(Vector2::Distance(sun->transform().position().xy(), MuzzleAt(cannon)), 0,
                        0.05f);
        }
        EXPECT_NEAR(frames, 60, 3) << "60 degrees at 60 per second";
        EXPECT_FLOAT_EQ(LocalZ(cannon), c.end);
        EXPECT_EQ(Audio::CountPlays("Sounds/cannonShoot"), 1);
        EXPECT_EQ(sun->transform().parent(), nullptr);
        EXPECT_FLOAT_EQ(Body(sun)->gravityScale(), gravity);

        // The shot flies along the barrel.
        Step(2);
        Vector2 v = Body(sun)->velocity().Normalized();
        Vector3 barrel = cannon->transform().right();
        EXPECT_GT(Vector2::Dot(v, {barrel.x, barrel.y}), 0.97f);
        Step(30);
        EXPECT_NEAR(LocalZ(cannon), c.end, 1e-3f) << "it stays at the end of its arc";
        Destroy(sun->gameObject());
        Destroy(holder);
        Step(1);
    }
}

TEST_F(Cannon, AFiredCannonLetsTheNextSunPassUntilItIsInitialised) {
    auto* cannon = Make(CannonController::ROTATE_DIRECT::LEFT, 0);
    BallController* first = Sun(MuzzleAt(cannon), true);
    Step(3);
    EXPECT_TRUE(cannon->isShot) << "tilt 0 fires at once";
    EXPECT_NEAR(LocalZ(cannon), 0, 1e-3f);
    Destroy(first->gameObject());
    Step(1);

    BallController* second = Sun(MuzzleAt(cannon), true);
    Step(5);
    EXPECT_EQ(second->transform().parent(), nullptr);
    EXPECT_FALSE(cannon->inBall);
    ASSERT_TRUE(cannon->cc);
    EXPECT_TRUE(cannon->cc->usedCannon);

    cannon->tilt = 30;
    cannon->Initialize();
    EXPECT_FALSE(cannon->cc->usedCannon);
    Teleport(second, MuzzleAt(cannon) + Vector2{5, 0});
    Step(2);
    Teleport(second, MuzzleAt(cannon));
    Step(3);
    EXPECT_TRUE(cannon->inBall);
    EXPECT_EQ(second->transform().parent(), cannon->transform().Find("Muzzle"));
}

TEST_F(Cannon, OnlyTheSunIsTaken) {
    auto* cannon = Make(CannonController::ROTATE_DIRECT::LEFT, 30);
    GameObject* bomb =
        Instantiate(TemplateRef("Prefabs/Bomb"), Vector3{MuzzleAt(cannon).x, MuzzleAt(cannon).y, 0},
                    Quaternion::Identity());
    bomb->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    Step(3);
    EXPECT_FALSE(cannon->inBall);
    EXPECT_FALSE(cannon->cc->usedCannon);
    EXPECT_EQ(bomb->transform().parent(), nullptr);
}

TEST_F(Cannon, BeforeItsFirstInitializeItNeitherTurnsNorFiresOutsideItsRange) {
    holder = Place("Yokai/Devices/Cannon", {-2, -2});
    auto* cannon = Of<CannonController>(holder);
    Step(1);
    Sun(MuzzleAt(cannon), true);
    Step(60);
    EXPECT_TRUE(cannon->inBall);
    EXPECT_FALSE(cannon->isShot);
    EXPECT_NEAR(LocalZ(cannon), 0, 1e-3f);
}

}  // namespace
