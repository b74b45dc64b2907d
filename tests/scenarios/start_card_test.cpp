// The start card at READY on every shipped stage: small and low, it leaves the goal, the sun
// and the gimmicks in view, says the stage's kind, keeps START a full-size touch target and lets
// presses between its pills reach the stage.
#include <algorithm>

#include "play/GoalController.h"
#include "scenarios/stage_fixture.h"
#include "stage/Stage.h"

namespace {

class StartCardAtReady : public StageScenario {
  protected:
    void LoadStage(int n) {
        stageToPlay = n;
        buildStage = true;
        Load();
        Step(30);  // the card has eased in
    }
    // Screen bounds of a world circle.
    UIRect ScreenBox(Vector3 centre, float radius) {
        Vector2 lo = ScreenOf({centre.x - radius, centre.y - radius});
        Vector2 hi = ScreenOf({centre.x + radius, centre.y + radius});
        return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
    }
    static bool Overlap(const UIRect& a, const UIRect& b) {
        return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() &&
               b.yMin() < a.yMax();
    }
    // Every visible picture and label of the start panel, with its screen rect.
    std::vector<std::pair<std::string, UIRect>> CardParts() {
        std::vector<std::pair<std::string, UIRect>> parts;
        for (auto* g : gm->startPanel->GetComponentsInChildren<Graphic>(false)) {
            if (g->drawColor().a <= 0.01f) continue;
            auto* rt = g->gameObject()->GetComponent<RectTransform>();
            if (rt) parts.push_back({g->gameObject()->Path(), rt->screenRect()});
        }
        return parts;
    }
};

TEST_F(StartCardAtReady, LeavesTheGoalTheSunAndTheGimmicksInViewOnEveryStage) {
    LoadStage(1);
    int count = Stage::Count();  // the records are read through the loaded world
    ASSERT_GT(count, 0);
    for (int n = 1; n <= count; ++n) {
        SCOPED_TRACE("stage " + std::to_string(n));
        if (n > 1) LoadStage(n);
        ASSERT_TRUE(gm->startPanel->activeInHierarchy());
        auto parts = CardParts();
        ASSERT_FALSE(parts.empty());
        std::vector<std::pair<const char*, UIRect>> keep;
        if (auto* goal = FindObjectOfType<GoalController>()) {
            float s = std::max(goal->transform().lossyScale().x, goal->transform().lossyScale().y);
            keep.push_back({"goal", ScreenBox(goal->transform().position(), 1.3f * s)});
        }
        // A stage whose villain throws the sun in has no sun yet.
        if (BallController* sun = Ball())
            keep.push_back({"sun", ScreenBox(sun->transform().position(), 0.64f)});
        ASSERT_FALSE(keep.empty());
        for (auto& [what, box] : keep)
            for (auto& [path, r] : parts)
                EXPECT_FALSE(Overlap(box, r)) << what << " under " << path;
        // Every built gimmick shows its middle.
        GameObject* field = FindObject("FieldObject");
        ASSERT_NE(field, nullptr);
        for (auto* sr : field->GetComponentsInChildren<SpriteRenderer>(false)) {
            Vector3 at = sr->transform().position();
            Vector2 p = ScreenOf({at.x, at.y});
            for (auto& [path, r] : parts)
                EXPECT_FALSE(r.Contains(p)) << sr->gameObject()->Path() << " under " << path;
        }
    }
}

TEST_F(StartCardAtReady, SaysTheStagesKindAndKeepsStartLargeAndTheMiddleOpen) {
    struct Case {
        int stage;
        const char* kind;
    };
    for (Case c : {Case{1, "Night stage"}, Case{5, "Candle stage"}, Case{15, "Boss stage"}}) {
        SCOPED_TRACE(c.stage);
        LoadStage(c.stage);
        auto* kind = FindObject("Canvas/StartPanel/Card/Hint")->GetComponent<Text>();
        EXPECT_EQ(kind->text, c.kind);
        EXPECT_EQ(FindObject("Canvas/StartPanel/Card/StageNumber")->GetComponent<Text>()->text,
                  std::to_string(c.stage));
        // At least 120 units of the 1920-tall reference screen.
        UIRect start = FindObject("Canvas/StartPanel/Card/StartButton")
                           ->GetComponent<RectTransform>()
                           ->screenRect();
        EXPECT_GE(start.height * 1920.f / Screen::height(), 120.f);
        // Between the pills, just above the bottom edge, a press is the stage's.
        GameObject* hit = UI::RaycastTopmost({Screen::width() * 0.5f, start.center().y});
        std::string path = hit ? hit->Path() : "";
        EXPECT_EQ(path.rfind("Canvas/StartPanel", 0), std::string::npos) << path;
    }
}

}  // namespace
