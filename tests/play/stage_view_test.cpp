// What follows the sun and presents the stage: camera, backdrop and its fade, day bar, the
// sun's eye and the stage-1 hints, in the real stage scene.
#include "play/BackgroundController.h"
#include "play/CameraController.h"
#include "play/Daybar.h"
#include "play/Eye3Controller.h"
#include "play/StartPipeController.h"
#include "play/TutorialController.h"
#include "scenarios/stage_fixture.h"

namespace {
using STATUS = GameMaster::STATUS;

class StageView : public StageScenario {
  protected:
    // A still object to follow in place of the sun, so physics cannot move it mid-frame.
    GameObject* Marker(Vector2 at) {
        GameObject* m = CreateGameObject("Marker");
        m->transform().SetPosition({at.x, at.y, 0});
        return m;
    }
    Transform& Cam() { return Camera::main()->transform(); }
    SpriteRenderer* Renderer(const char* path) {
        return FindObject(path)->GetComponent<SpriteRenderer>();
    }
};

TEST_F(StageView, CameraClimbsWithTheBallAndNeverComesDown) {
    struct Step3 {
        Vector2 ball;
        Vector3 camera;
    };
    Load();
    auto* cc = Camera::main()->gameObject()->GetComponent<CameraController>();
    ASSERT_NE(cc, nullptr);
    GameObject* m = Marker({0, 0});
    cc->target = Ref<GameObject>(m);
    Cam().SetPosition({0, 5, -10});
    for (Step3 s :
         {Step3{{2, 10}, {2, 7, -10}}, Step3{{0, 10}, {2, 7, -10}}, Step3{{-1, 2}, {-1, 7, -10}},
          Step3{{-1, 12.5f}, {-1, 9.5f, -10}}, Step3{{0, -20}, {-1, 9.5f, -10}}}) {
        m->transform().SetPosition({s.ball.x, s.ball.y, 0});
        Step(1);
        Vector3 c = Cam().position();
        EXPECT_FLOAT_EQ(c.x, s.camera.x) << s.ball.x << ", " << s.ball.y;
        EXPECT_FLOAT_EQ(c.y, s.camera.y) << s.ball.x << ", " << s.ball.y;
        EXPECT_FLOAT_EQ(c.z, -10);
    }
}

TEST_F(StageView, CameraFindsTheNextBallByItsTagAndCheckpointsPlaceIt) {
    Load();
    auto* cc = Camera::main()->gameObject()->GetComponent<CameraController>();
    Destroy(FindObject("Ball"));
    Step(2);
    EXPECT_FALSE(cc->target);
    GameObject* sun = Instantiate(TemplateRef("Prefabs/Ball"), {1, 12, 0}, Quaternion{});
    sun->GetComponent<Rigidbody2D>()->SetKinematic(true);
    Step(1);  // found this frame, followed from the next
    EXPECT_TRUE(cc->target == sun);
    Step(1);
    EXPECT_FLOAT_EQ(Cam().position().y, 9);
    cc->setposition({3, 4, 7});
    EXPECT_EQ(Cam().position(), (Vector3{3, 4, -10}));
}

TEST_F(StageView, BackdropPicturesByStageNumber) {
    struct Case {
        int stage;
        const char* world;
    };
    for (Case c : {Case{0, "01"}, Case{1, "01"}, Case{15, "01"}, Case{16, "02"}, Case{30, "02"},
                   Case{31, "03"}, Case{99, "03"}}) {
        SCOPED_TRACE(c.stage);
        stageToPlay = c.stage;
        Load();
        std::string base = std::string("Yokai/bg/Bg_") + c.world;
        EXPECT_EQ(BackgroundController::NightSprite(c.stage), base + "_night");
        ASSERT_TRUE(Renderer("Backdrop/Night")->sprite);
        EXPECT_EQ(Renderer("Backdrop/Night")->sprite->path, base + "_night");
        EXPECT_EQ(Renderer("Backdrop/Morning")->sprite->path, base + "_morning");
    }
}

TEST_F(StageView, BackdropFollowsWithASlightParallax) {
    Load();
    auto* bc = FindObjectOfType<BackgroundController>();
    GameObject* m = Marker({10, 0});
    bc->target = Ref<GameObject>(m);
    Step(1);
    for (const char* part : {"Backdrop/Night", "Backdrop/Morning"}) {
        EXPECT_NEAR(FindObject(part)->transform().position().x, 9.9f, 1e-5f) << part;
        EXPECT_FLOAT_EQ(FindObject(part)->transform().position().y, 0) << part;
    }
    m->transform().SetPosition({0, 8, 0});  // above the backdrop's centre + 3: it climbs
    Step(1);
    EXPECT_FLOAT_EQ(FindObject("Backdrop/Night")->transform().position().y, 5);
    EXPECT_FLOAT_EQ(FindObject("Backdrop/Morning")->transform().position().y, 5);
    m->transform().SetPosition({0, -4, 0});  // and stays when the ball falls
    Step(1);
    EXPECT_FLOAT_EQ(FindObject("Backdrop/Night")->transform().position().y, 5);
    bc->setposition({2, 3, 5});
    EXPECT_NEAR(FindObject("Backdrop/Morning")->transform().position().x, 1.98f, 1e-5f);
    EXPECT_FLOAT_EQ(FindObject("Backdrop/Morning")->transform().position().y, 3);
}

TEST_F(StageView, NightFadesToMorningOneStepPerClearedFrame) {
    Load();
    auto* night = Renderer("Backdrop/Night");
    Step(30);
    EXPECT_FLOAT_EQ(night->color.a, 1);
    gm->status = STATUS::CLEARED;
    // The k-th cleared frame draws the night at 1 - 0.01 (k - 1).
    int k = 0;
    for (int target : {1, 2, 51, 100}) {
        Step(target - k);
        k = target;
        EXPECT_NEAR(night->color.a, 1 - 0.01f * (k - 1), 1e-4f) << k;
    }
    Step(20);
    EXPECT_LE(night->color.a, 0);
    EXPECT_FLOAT_EQ(Renderer("Backdrop/Morning")->color.a, 1);
}

// Night stone goes with the night: the stage's side walls and its built walls fade as the
// night picture does once the stage is cleared, so none crosses the morning or the clear card.
TEST_F(StageView, NightWallsFadeWithTheNightOnAClear) {
    stageToPlay = 5;  // a wall of its own besides the side walls
    buildStage = true;
    Load();
    Step(30);
    std::vector<SpriteRenderer*> stone;
    for (const char* path : {"Stage/WallLeft", "Stage/WallRight", "FieldObject/wallL_4/Sprite"}) {
        GameObject* o = FindObject(path);
        ASSERT_NE(o, nullptr) << path;
        stone.push_back(o->GetComponent<SpriteRenderer>());
        EXPECT_FLOAT_EQ(stone.back()->color.a, 1) << path;
    }
    auto* night = Renderer("Backdrop/Night");
    gm->status = STATUS::CLEARED;
    for (int frames : {50, 70}) {
        Step(frames);
        for (auto* r : stone) EXPECT_NEAR(r->color.a, std::max(night->color.a, 0.f), 0.011f);
    }
    for (auto* r : stone) EXPECT_EQ(r->color.a, 0);
}

TEST_F(StageView, DayBarIsTheBallsHeightOverTheGoals) {
    struct Case {
        float ball, value;
    };
    Load();
    auto* bar = FindObjectOfType<Daybar>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->player == FindObject("Ball"));  // the standing sun, taken at the start
    GameObject* m = Marker({0, 10});
    bar->player = Ref<GameObject>(m);
    bar->goal = Ref<GameObject>(Marker({0, 40}));
    for (Case c : {Case{10, 0.25f}, Case{40, 1}, Case{0, 0}, Case{30, 0.75f}}) {
        m->transform().SetPosition({0, c.ball, 0});
        Step(1);
        EXPECT_NEAR(bar->daybar->value, c.value, 1e-5f) << c.ball;
    }
}

TEST_F(StageView, DayBarTakesUpASunThrownInLater) {
    Load("main", [] { Destroy(FindObject("Ball")); });
    auto* bar = FindObjectOfType<Daybar>();
    Step(1);
    EXPECT_FALSE(bar->player);
    GameObject* sun = Instantiate(TemplateRef("Prefabs/Ball"), {0, 2.6f, 0}, Quaternion{});
    sun->GetComponent<Rigidbody2D>()->SetKinematic(true);
    Step(1);
    EXPECT_TRUE(bar->player == sun);
    EXPECT_NEAR(bar->daybar->value, 2.6f / 5.2f, 1e-4f);
}

TEST_F(StageView, SunLooksWhereItFliesAndUpWhileReady) {
    struct Case {
        Vector2 v;
        Vector2 eye;
    };
    for (Case c : {Case{{3, -20}, {0.3f, -0.5f}}, Case{{-5, 0}, {-0.5f, 0}}, Case{{0, 0}, {0, 0}},
                   Case{{4.9f, 5.1f}, {0.49f, 0.5f}}}) {
        EXPECT_NEAR(Eye3Controller::Offset(c.v.x), c.eye.x, 1e-6f);
        EXPECT_NEAR(Eye3Controller::Offset(c.v.y), c.eye.y, 1e-6f);
    }
    Load();
    BallController* sun = Ball();
    auto* eye = sun->gameObject()->GetComponent<Eye3Controller>();
    ASSERT_NE(eye, nullptr);
    Transform& pupils = *sun->transform().Find("Sprite/eye2");
    sun->rb->SetKinematic(true);
    sun->rb->SetVelocity({3, -8});
    Step(2);
    EXPECT_EQ(pupils.localPosition(), (Vector3{0, 0.5f, 0}));  // READY: up, whatever the motion
    gm->status = STATUS::START;
    Step(2);
    EXPECT_NEAR(pupils.localPosition().x, 0.3f, 1e-4f);
    EXPECT_NEAR(pupils.localPosition().y, -0.5f, 1e-4f);
    // The pupils' offset stays inside the eye whites: 0.5 in the sprite's tenths is 0.05 units.
    Vector3 shift = pupils.position() - sun->transform().Find("Sprite/eye1")->position();
    EXPECT_LE(std::abs(shift.y), 0.051f);
    // A failing sun still looks where it flies: up and left as it is flung up and away.
    sun->status = BallController::STATUS::DEAD;
    sun->rb->SetVelocity({-2, 6});
    Step(2);
    EXPECT_NEAR(pupils.localPosition().x, -0.2f, 1e-4f);
    EXPECT_NEAR(pupils.localPosition().y, 0.5f, 1e-4f);
}

class Tutorial : public StageView {
  protected:
    std::string Shown() {
        std::string s;
        for (int i = 1; i <= 3; ++i)
            if (StageScenario::Shown("Canvas/Tutorial/Hint" + std::to_string(i)))
                s += std::to_string(i);
        return s;
    }
};

TEST_F(Tutorial, StageOneCyclesItsHintsWhileReady) {
    Load();
    // Half-way through each 1.5 s step from the start: none, all, each alone, three empty
    // steps, then all again.
    const char* expected[] = {"", "123", "1", "2", "3", "", "", "", "123", "1"};
    float t = 0;
    for (int step = 0; step < 10; ++step) {
        float mid = step * 1.5f + 0.75f;
        StepSeconds(mid - t);
        t = mid;
        EXPECT_EQ(Shown(), expected[step]) << "step " << step;
    }
}

// After START the hand keeps drawing (hint 1 alone) until the player places a rope; a failed
// run brings it back for the next one, which here starts without passing READY (as at a
// checkpoint restart).
TEST_F(Tutorial, TheHandStaysAfterTheStartUntilARopeIsPlacedAndComesBackAfterAFailure) {
    Load();
    Click("Canvas/StartPanel/Card/StartButton");  // at once, before any hint showed
    Step(1);
    EXPECT_EQ(Shown(), "1");
    StepSeconds(4);
    EXPECT_EQ(Shown(), "1") << "no rope yet";
    Down({-1.5f, -4.0f});
    StepSeconds(0.1f);
    Move({0.5f, -4.0f});
    StepSeconds(0.1f);
    EXPECT_EQ(Shown(), "1") << "a stroke in the hand is not placed yet";
    Up({0.5f, -4.0f});
    Step(2);
    EXPECT_EQ(Shown(), "") << "placed";
    StepSeconds(2);
    EXPECT_EQ(Shown(), "");

    gm->Fail(GameMaster::FAIL_CAUSE::FELL);
    Step(1);
    EXPECT_EQ(Shown(), "") << "not over the failure card";
    gm->GameStart();
    Step(1);
    EXPECT_EQ(Shown(), "1") << "the next run";
}

TEST_F(Tutorial, OtherStagesRemoveIt) {
    stageToPlay = 2;
    Load();
    EXPECT_EQ(FindObject("Canvas/Tutorial"), nullptr);
    EXPECT_EQ(FindObjectOfType<TutorialController>(), nullptr);
}
}  // namespace

namespace {
// The villain's window in every shipped stage with a thrower stands clear of the HUD's row
// (stage label, candles, vibration, sound, pause) while the stage waits to start.
TEST_F(StageView, EveryThrowersVillainStandsClearOfTheHud) {
    int checked = 0;
    for (int no = 1; no <= 45; ++no) {
        stageToPlay = no;
        buildStage = true;
        Load();
        StepSeconds(1);  // the window has opened
        for (auto* pipe : FindObjectsOfType<StartPipeController>()) {
            ++checked;
            Transform* window = pipe->transform().Find("Window");
            ASSERT_NE(window, nullptr);
            // The window's ring: 0.65 units about its centre.
            Vector3 c = window->position();
            Vector3 lo = Camera::main()->WorldToScreenPoint({c.x - 0.65f, c.y - 0.65f, 0});
            Vector3 hi = Camera::main()->WorldToScreenPoint({c.x + 0.65f, c.y + 0.65f, 0});
            for (const char* name :
                 {"StageLabel", "Candles", "VibrationButton", "SoundButton", "PauseButton"}) {
                auto* rt =
                    FindObject(std::string("Canvas/HUD/") + name)->GetComponent<RectTransform>();
                UIRect r = rt->screenRect();
                bool overlaps =
                    lo.x < r.xMax() && hi.x > r.xMin() && lo.y < r.yMax() && hi.y > r.yMin();
                EXPECT_FALSE(overlaps) << "stage " << no << ": the villain is under the " << name;
            }
        }
    }
    EXPECT_GE(checked, 7);
}
}  // namespace
