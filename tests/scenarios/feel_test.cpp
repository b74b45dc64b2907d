// How the stage answers the player, frame by frame, in the real stage scene: a bounce
// flashes and sounds on its contact frame, the sun squashes and returns to rest without
// touching its body, explosions nudge the drawn view only, a failure shows the sun's sad
// face, and a press or a stroke shows on the frame it happens.
#include <cmath>

#include "platform/render/camera.h"
#include "platform/render/particles.h"
#include "play/SquashStretch.h"
#include "rope/RopeBehavior.h"
#include "rope/RopeController.h"
#include "scenarios/stage_fixture.h"

namespace {
using STATUS = GameMaster::STATUS;

class Feel : public StageScenario {
  protected:
    // The main scene, started, with the sun parked on its ledge.
    void StartStage() {
        Audio::ClearEvents();
        Load();
        ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
        Step(1);
        Park({0, -5.64f});
    }
    void Park(Vector2 at) {
        BallController* b = Ball();
        ASSERT_NE(b, nullptr);
        b->transform().SetPosition({at.x, at.y, 0});
        b->rb->SetVelocity({0, 0});
    }
    // Living particles of the hit effects in the scene.
    static size_t HitParticles() {
        size_t n = 0;
        for (auto* ps : FindObjectsOfType<ParticleSystem>()) {
            Transform* t = &ps->transform();
            while (t->parent()) t = t->parent();
            if (t->gameObject()->name == "HitEffect") n += ps->particleCount();
        }
        return n;
    }
    Transform& Picture() { return *Ball()->transform().Find("Sprite"); }
};

// The frame whose contact plays the bounce also shows the flash: neither lags the other.
TEST_F(Feel, ABounceFlashesAndSoundsOnItsContactFrame) {
    struct Case {
        const char* what;
        const char* clip;
        const char* wall;  // a bouncing wall's template under the sun, or a rope when null
    };
    for (Case c : {Case{"rope", "Sounds/bounce1", nullptr},
                   Case{"bouncing wall", nullptr, "Yokai/BoundWalls/boundWall_1"},
                   Case{"round bouncing wall", nullptr, "Yokai/BoundWalls/boundWallCircle"}}) {
        SCOPED_TRACE(c.what);
        StartStage();
        if (c.wall)
            ASSERT_NE(Instantiate(TemplateRef(c.wall), Vector3{0, -2.5f, 0}, Quaternion{}),
                      nullptr);
        else
            Stroke({-1.5f, -2}, {1.5f, -2});
        Step(1);
        Park({0.1f, 0});
        size_t sounds = Audio::Events().size();
        bool contact = false;
        for (int f = 0; f < 120 && !contact; ++f) {
            Step(1);
            for (size_t i = sounds; i < Audio::Events().size(); ++i) {
                const auto& e = Audio::Events()[i];
                if (e.kind == Audio::Event::Kind::OneShot && (!c.clip || e.clip == c.clip))
                    contact = true;
            }
            sounds = Audio::Events().size();
            if (!contact) {
                EXPECT_EQ(HitParticles(), 0u) << "a flash before the contact, frame " << f;
            }
        }
        ASSERT_TRUE(contact) << "no bounce sound";
        EXPECT_GT(HitParticles(), 0u) << "the flash lags the sound";
        // An ordinary hit never shakes the view.
        for (int f = 0; f < 20; ++f) {
            Step(1);
            EXPECT_EQ(Camera::main()->viewOffset, (Vector2{0, 0})) << "frame " << f;
        }
    }
}

// A drop onto the start ledge: the picture flattens along the normal on the landing and is
// back at rest, exactly, soon after; the body falls the same frame by frame as with the
// squash switched off, and its collider and the root's scale never change.
TEST_F(Feel, TheSunSquashesOnALandingAndReturnsToRestWithoutTouchingItsBody) {
    struct Run {
        std::vector<Vector3> path;
        float flattest = 1;  // least picture scale along its own x, over the rest scale
        int squashedFrames = 0;
    };
    auto drop = [&](bool squash) {
        Run run;
        StartStage();
        BallController* sun = Ball();
        auto* ss = sun->gameObject()->GetComponent<SquashStretch>();
        EXPECT_NE(ss, nullptr);
        if (!ss) return run;
        ss->SetEnabled(squash);
        auto* collider = sun->gameObject()->GetComponent<CircleCollider2D>();
        const Vector3 rest = Picture().localScale();
        const Vector3 rootScale = sun->transform().localScale();
        Park({0.3f, -3});
        for (int f = 0; f < 90; ++f) {
            Step(1);
            run.path.push_back(sun->transform().position());
            EXPECT_EQ(collider->radius(), 0.45f);
            EXPECT_EQ(sun->transform().localScale(), rootScale);
            Vector3 s = Picture().localScale();
            run.flattest = std::min(run.flattest, s.x / rest.x);
            if (s != rest) ++run.squashedFrames;
        }
        // At rest again: the picture's own scale and turn, its children unturned.
        EXPECT_TRUE(ss->atRest());
        EXPECT_EQ(Picture().localScale(), rest);
        EXPECT_EQ(Picture().localRotation(), Quaternion::Identity());
        for (int i = 0; i < Picture().childCount(); ++i)
            EXPECT_EQ(Picture().GetChild(i)->localRotation(), Quaternion::Identity()) << i;
        return run;
    };
    Run plain = drop(false);
    Run squashed = drop(true);
    EXPECT_EQ(plain.squashedFrames, 0);
    EXPECT_LT(squashed.flattest, 0.95f) << "a landing at full speed flattens a few percent";
    EXPECT_GT(squashed.flattest, 0.88f) << "and no more";
    // Quick: the landing and its smaller rebound, under 0.3 s each.
    EXPECT_GT(squashed.squashedFrames, 0);
    EXPECT_LE(squashed.squashedFrames, 36);
    ASSERT_EQ(plain.path.size(), squashed.path.size());
    for (size_t i = 0; i < plain.path.size(); ++i)
        ASSERT_EQ(plain.path[i], squashed.path[i]) << "frame " << i;
}

// A failure shows the sun's own face turned sad, whatever the skin: the sad layer comes up
// over the skin's eyes within a few frames, the pupils look down, and it all fades with the
// body before the sun goes.
TEST_F(Feel, AFailureShowsTheSunsSadFaceOverAnySkin) {
    for (const char* skin : {"01", "07", "11"}) {
        SCOPED_TRACE(skin);
        Settings::SetString("Skin", skin);
        StartStage();
        Transform& pic = Picture();
        Transform* sadLayer = pic.Find("Sad");
        ASSERT_NE(sadLayer, nullptr);
        auto* sad = sadLayer->gameObject()->GetComponent<SpriteRenderer>();
        auto* eyes = pic.Find("eye1")->gameObject()->GetComponent<SpriteRenderer>();
        Transform& pupils = *pic.Find("eye2");
        EXPECT_LT(sad->color.a, 0.01f) << "no sad face in play";
        Park({0, -9.4f});  // into the fall area under the stage
        StepUntil([&] { return gm->status == STATUS::FAILED; }, 1);
        ASSERT_EQ(gm->status, STATUS::FAILED);
        StepSeconds(0.3f);
        EXPECT_GT(sad->color.a, 0.9f);
        EXPECT_EQ(eyes->sprite->name, std::string("character_") + skin + "_0");
        // The pupils look where the sun goes: held still in the fall, straight ahead.
        EXPECT_NEAR(pupils.localPosition().y, 0, 1e-4f);
        StepSeconds(1.45f);
        EXPECT_LT(sad->color.a, 0.15f) << "fades with the body";
    }
}

// A bomb's blast nudges what is drawn and nothing else: the camera's transform (the follow
// state), and with it every screen/world conversion a touch or a replay goes through, stay
// exactly where they were; the view settles back to no offset at all.
TEST_F(Feel, ABlastNudgesOnlyTheDrawnView) {
    StartStage();
    Camera* cam = Camera::main();
    const Vector3 follow = cam->transform().position();
    const Vector2 probe = ScreenOf({1.5f, -2});
    GameObject* bomb = Instantiate(TemplateRef("Prefabs/Bomb"), Vector3{1, -1, 0}, Quaternion{});
    ASSERT_NE(bomb, nullptr);
    bomb->GetComponent<Rigidbody2D>()->SetKinematic(true);
    Step(1);
    bomb->GetComponent<BallController>()->Explode();
    float most = 0;
    for (int f = 0; f < 60; ++f) {
        Step(1);
        most = std::max(most, cam->viewOffset.Magnitude());
        ASSERT_EQ(cam->transform().position(), follow) << "frame " << f;
        ASSERT_EQ(ScreenOf({1.5f, -2}), probe) << "frame " << f;
    }
    EXPECT_GT(most, 0.05f) << "the blast shows";
    EXPECT_LT(most, 0.3f) << "a nudge, not a shake";
    EXPECT_EQ(cam->viewOffset, (Vector2{0, 0}));
}

// A press shows its pin on that very frame, and while the finger moves the rope's end is
// under the finger on every frame it is drawn: no frame of lag, and never the rope's upright
// stub from before its first aim.
TEST_F(Feel, APressShowsItsPinAndTheRopeFollowsTheFingerOnTheSameFrame) {
    StartStage();
    const Vector2 a{-2, -3}, b{1.5f, -1.5f};
    Down(a);
    Step(1);
    auto pins = FindObjectsOfType<RopeController>();
    ASSERT_EQ(pins.size(), 1u) << "no pin on the press frame";
    Vector3 pin = pins[0]->transform().position();
    EXPECT_NEAR(pin.x, a.x, 0.02f);
    EXPECT_NEAR(pin.y, a.y, 0.02f);
    bool drawn = false;
    for (auto* sr : pins[0]->gameObject()->GetComponentsInChildren<SpriteRenderer>(false))
        drawn = drawn || (sr->enabled() && sr->sprite && sr->color.a > 0.5f);
    EXPECT_TRUE(drawn) << "the pin is there but not drawn";
    const int moves = 8;
    for (int i = 1; i <= moves; ++i) {
        Vector2 finger = a + (b - a) * (float(i) / moves);
        Move(finger);
        Step(1);
        RopeBehavior* rope = nullptr;
        for (auto* r : FindObjectsOfType<RopeBehavior>())
            if (r->isStretching) rope = r;
        ASSERT_NE(rope, nullptr) << "move " << i;
        // The rope made on the frame after the press may wait one frame unseen (its body keeps
        // its old timing); whenever its picture shows, its end is under the finger.
        bool shown = rope->transform().GetChild(1)->gameObject()->activeInHierarchy();
        if (i > 1) {
            EXPECT_TRUE(shown) << "move " << i;
        }
        if (!shown) continue;
        const Transform& t = rope->transform();
        Vector3 tip = t.position() + t.up() * (t.localScale().y / RopeBehavior::kLengthFactor);
        EXPECT_NEAR(tip.x, finger.x, 0.02f) << "move " << i;
        EXPECT_NEAR(tip.y, finger.y, 0.02f) << "move " << i;
    }
    Up(b);
    Step(1);
}

}  // namespace
