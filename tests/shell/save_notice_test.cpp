// The not-saved notice on the real map scene: it comes in while progress is not being saved
// (here a store that fell back to a session store), stays across a scene load, takes no
// presses, and goes once the store saves again.
#include <fstream>

#include "shell/SaveNotice.h"
#include "shell_fixture.h"

namespace {
class SaveNoticeTest : public ShellTest {};
}  // namespace

TEST_F(SaveNoticeTest, ShownWhileSavingFailsAndGoneOnceItSavesAgain) {
    Start("StageSelect");
    Step(3);
    EXPECT_EQ(FindObjectOfType<SaveNotice>(), nullptr);

    TempDir broken;
    std::ofstream(broken / "file") << "x";
    Settings::Open(broken / "file");  // not a directory: a session store, nothing kept
    ASSERT_TRUE(Settings::SavingFails());
    Step(2);
    SaveNotice* notice = FindObjectOfType<SaveNotice>();
    ASSERT_NE(notice, nullptr);
    StepSeconds(0.5f);
    Transform* card = notice->transform().Find("Card");
    ASSERT_NE(card, nullptr);
    auto* group = card->gameObject()->GetComponent<CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FLOAT_EQ(group->alpha, 1.f);
    EXPECT_FALSE(group->blocksRaycasts);

    SceneManager::LoadScene("main");
    Step(3);
    EXPECT_EQ(ActiveScene(), "main");
    EXPECT_EQ(FindObjectsOfType<SaveNotice>().size(), 1u);  // the same notice, not a second

    ASSERT_TRUE(Settings::Open(data.path()));
    StepSeconds(0.5f);
    EXPECT_EQ(FindObjectOfType<SaveNotice>(), nullptr);
}

TEST(SaveNoticeEase, ComesInWithASmallSwingAndFades) {
    SaveNotice n;
    EXPECT_FLOAT_EQ(n.ScaleAt(0), 0.9f);
    EXPECT_FLOAT_EQ(n.ScaleAt(n.comeIn), 1.f);
    EXPECT_GT(n.ScaleAt(n.comeIn * 0.8f), 1.f);  // past full size before settling
    EXPECT_FLOAT_EQ(n.AlphaAt(0), 0.f);
    EXPECT_FLOAT_EQ(n.AlphaAt(n.comeIn), 1.f);
}
