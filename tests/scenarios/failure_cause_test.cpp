// Why the run failed, as the failure card tells it: each way of losing a run on the real
// stage scene (a fall, a fall after scissors cut a rope, a night spirit, a bomb's blast, a
// bomb lost over the edge) sets its cause with the FAILED status, and the card shows that
// cause's own line and picture.
#include <set>
#include <string>

#include "platform/render/graphics.h"
#include "play/FailureCard.h"
#include "scenarios/stage_fixture.h"

namespace {
using STATUS = GameMaster::STATUS;
using CAUSE = GameMaster::FAIL_CAUSE;

class FailureCause : public StageScenario {
  protected:
    void StartRun() {
        Load();
        ASSERT_TRUE(Click("Canvas/StartPanel/Card/StartButton"));
        StepSeconds(0.5f);
    }
    GameObject* Thrown(const char* tmpl, Vector3 at) {
        return Instantiate(TemplateRef(tmpl), at, Quaternion::Identity());
    }
    // Over the drop beside the start ledge: whatever is there falls out of the stage.
    static constexpr Vector3 kOverTheDrop{2.5f, -7.5f, 0};

    void Lose(CAUSE how) {
        switch (how) {
            case CAUSE::SCISSORS:
                PlayedStage::Current().scissorsCuts +=
                    1;  // a rope on its way was cut, and it touched nothing since
                [[fallthrough]];
            case CAUSE::FELL:
                Ball()->transform().SetPosition(kOverTheDrop);
                break;
            case CAUSE::ENEMY: {
                GameObject* mouth = CreateGameObject("Mouth");
                mouth->tag = "Enemy";
                auto* c = mouth->AddComponent<CircleCollider2D>();
                c->SetRadius(0.4f);
                c->SetIsTrigger(true);
                mouth->transform().SetPosition(Ball()->transform().position() +
                                               Vector3{0, 0.5f, 0});
                break;
            }
            case CAUSE::BOMB: {
                GameObject* bomb = Thrown("Prefabs/Bomb", {-2.5f, 2, 0});
                Step(1);
                bomb->GetComponent<BallController>()->Explode();
                break;
            }
            case CAUSE::BOMB_LOST:
                Thrown("Prefabs/BombLight", kOverTheDrop);
                break;
        }
    }
};

struct Case {
    const char* name;
    CAUSE cause;
};
const Case kCases[] = {{"fell", CAUSE::FELL},
                       {"fell after scissors cut its rope", CAUSE::SCISSORS},
                       {"caught by a spirit", CAUSE::ENEMY},
                       {"a bomb's blast", CAUSE::BOMB},
                       {"a bomb lost over the edge", CAUSE::BOMB_LOST}};

TEST_F(FailureCause, TheCardNamesWhatEndedTheRunWithItsOwnLineAndPicture) {
    std::set<std::string> lines, pictures;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        StartRun();
        ASSERT_NE(Ball(), nullptr);
        Lose(c.cause);
        EXPECT_TRUE(StepUntil([&] { return gm->status == STATUS::FAILED; }, 1.5f) < 1.5f);
        EXPECT_EQ(gm->failCause, c.cause);
        StepUntil([&] { return Shown("Canvas/FailedPanel/Card"); }, 4);
        Step(1);
        ASSERT_TRUE(Shown("Canvas/FailedPanel/Card"));
        auto* message = FindObject("Canvas/FailedPanel/Card/Message")->GetComponent<Text>();
        auto* picture = FindObject("Canvas/FailedPanel/Card/Cause")->GetComponent<Image>();
        EXPECT_EQ(message->text, FailureCard::Line(c.cause));
        ASSERT_TRUE(picture->sprite);
        EXPECT_EQ(picture->sprite, Sprites::Load(FailureCard::PictureOf(c.cause)));
        lines.insert(message->text);
        pictures.insert(FailureCard::PictureOf(c.cause));
    }
    EXPECT_EQ(lines.size(), 5u) << "each cause has a line of its own";
    EXPECT_EQ(pictures.size(), 5u) << "and a picture of its own";
}

// The run's first failure is the one told: a bomb blowing while the fallen sun is still
// crying does not rewrite it. A contact after the cut makes a later fall the sun's own.
TEST_F(FailureCause, TheFirstFailureIsToldAndAContactAfterACutMakesItAFall) {
    StartRun();
    Ball()->transform().SetPosition(kOverTheDrop);
    StepSeconds(0.3f);
    ASSERT_EQ(gm->failCause, CAUSE::FELL);
    GameObject* bomb = Thrown("Prefabs/Bomb", {-2.5f, 2, 0});
    Step(1);
    bomb->GetComponent<BallController>()->Explode();
    StepSeconds(3.5f);
    EXPECT_EQ(gm->failCause, CAUSE::FELL);
    EXPECT_EQ(FindObject("Canvas/FailedPanel/Card/Message")->GetComponent<Text>()->text,
              FailureCard::Line(CAUSE::FELL));

    StartRun();
    PlayedStage::Current().scissorsCuts += 1;
    StepSeconds(1.5f);  // the sun lands back on its ledge after the first hop: a contact
    Ball()->transform().SetPosition(kOverTheDrop);
    StepSeconds(0.3f);
    EXPECT_EQ(gm->failCause, CAUSE::FELL);
}
}  // namespace
