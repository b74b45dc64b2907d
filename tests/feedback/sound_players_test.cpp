// The sound-effect player and the music player: the catalogue, the windmill loop, the
// channel stops, and the single copy kept across scene loads.
#include <string>

#include "feedback_fixture.h"
#include "platform/core/reflection.h"

namespace {

class SoundPlayers : public FeedbackTest {
  protected:
    void SetUp() override {
        FeedbackTest::SetUp();
        const char* players = R"({"template":"Prefabs/SeManager","name":"SeManager"},
                                 {"template":"Prefabs/BGMManager","name":"BGMManager"})";
        assets.Write("Scenes/First.json", std::string(R"({"objects":[)") + players + "]}");
        // The next scene brings its own copies of both players, as every stage scene does.
        assets.Write("Scenes/Second.json",
                     std::string(R"({"objects":[)") + players + R"(,{"name":"Marker"}]})");
        ASSERT_TRUE(world->LoadSceneNow("First"));
        Frames(1);
        se = FindObjectOfType<SeManager>();
        bgm = FindObjectOfType<BGMManager>();
        ASSERT_NE(se, nullptr);
        ASSERT_NE(bgm, nullptr);
        Audio::ClearEvents();
    }
    SeManager* se = nullptr;
    BGMManager* bgm = nullptr;
};

TEST_F(SoundPlayers, EveryCatalogueOperationPlaysItsClipAsAOneShot) {
    struct Case {
        const char* method;
        const char* clip;
    } cases[] = {{"playFall", "fall"},           {"playButton", "button"},
                 {"playCollide", "collide"},     {"playBounce1", "bounce1"},
                 {"playClear", "clear"},         {"playFail", "fail"},
                 {"playCandle", "candle"},       {"playBounceHalf", "bounceHalf"},
                 {"PlayNoBounce", "noBounce"},   {"PlaySpring", "spring"},
                 {"PlayCannonSet", "cannonSet"}, {"PlayCannonShoot", "cannonShoot"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        Audio::ClearEvents();
        // Called by name, as buttons and animation events in scene data do.
        ASSERT_TRUE(Reflection::SendMessage(*se->gameObject(), c.method));
        ASSERT_EQ(Audio::Events().size(), 1u);
        const auto& e = Audio::Events()[0];
        EXPECT_EQ(e.kind, Audio::Event::Kind::OneShot);
        EXPECT_EQ(e.clip, std::string("Sounds/") + c.clip);
        EXPECT_EQ(e.source, "SeManager");
        EXPECT_TRUE(Audio::ClipLoads(AudioClip(e.clip)));
    }
    EXPECT_TRUE(Log::Recent().empty());
}

TEST_F(SoundPlayers, ASecondWindmillRestartsTheLoopAndOneStopEndsIt) {
    se->PlayWindmill();
    Frames(10);
    se->playCollide();  // a one-shot on top leaves the loop alone
    se->PlayWindmill();
    EXPECT_TRUE(se->audioSource->isPlaying());
    Frames(100);  // far past the 1.2 s clip: it loops
    EXPECT_TRUE(se->audioSource->isPlaying());
    se->StopWindmill();
    EXPECT_FALSE(se->audioSource->isPlaying());

    using K = Audio::Event::Kind;
    auto ev = EventsOf("SeManager");
    ASSERT_EQ(ev.size(), 4u);
    EXPECT_EQ(ev[0].kind, K::Play);
    EXPECT_EQ(ev[0].clip, "Sounds/windmill");
    EXPECT_TRUE(ev[0].loop);
    EXPECT_EQ(ev[1].kind, K::OneShot);
    EXPECT_EQ(ev[2].kind, K::Play);
    EXPECT_EQ(ev[2].clip, "Sounds/windmill");
    EXPECT_EQ(ev[3].kind, K::Stop);
    EXPECT_EQ(ev[3].clip, "Sounds/windmill");
}

TEST_F(SoundPlayers, StopSeLeavesTheWindMusicPlaying) {
    bgm->StopBGM();
    bgm->playWindBGM();
    auto music = EventsOf("BGMManager");
    ASSERT_EQ(music.size(), 2u);
    EXPECT_EQ(music[1].kind, Audio::Event::Kind::Play);
    EXPECT_EQ(music[1].clip, "Sounds/windBGM");
    EXPECT_TRUE(music[1].loop);

    Audio::ClearEvents();
    se->PlayWindmill();
    se->StopSe();
    Frames(5);
    EXPECT_FALSE(se->audioSource->isPlaying());
    EXPECT_TRUE(bgm->audioSource->isPlaying());
    EXPECT_TRUE(EventsOf("BGMManager").empty());
}

TEST_F(SoundPlayers, CopiesInANewSceneRemoveThemselvesAndTheFirstPlayersKeepPlaying) {
    bgm->playWindBGM();
    se->PlayWindmill();
    SceneManager::LoadScene("Second");
    Frames(1);  // the load happens at the end of this frame
    ASSERT_NE(FindObject("Marker"), nullptr);
    // Nobody can find a copy, not even in the frame it was created in.
    EXPECT_EQ(FindObjectsOfType<SeManager>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<BGMManager>().size(), 1u);
    Frames(2);
    ASSERT_EQ(FindObjectsOfType<SeManager>().size(), 1u);
    EXPECT_EQ(FindObjectOfType<SeManager>(), se);
    EXPECT_EQ(FindObjectOfType<BGMManager>(), bgm);
    EXPECT_EQ(se->gameObject()->scene(), world->persistentScene());
    EXPECT_TRUE(se->audioSource->isPlaying());
    EXPECT_TRUE(bgm->audioSource->isPlaying());
    // Only the two plays above: no stop and no restart of either channel.
    EXPECT_EQ(Audio::Events().size(), 2u);
    // The copies are gone from the new scene.
    for (auto& root : SceneManager::GetActiveScene()->roots()) {
        EXPECT_EQ(root->GetComponent<SeManager>(), nullptr);
        EXPECT_EQ(root->GetComponent<BGMManager>(), nullptr);
    }
}

TEST_F(SoundPlayers, ACallBeforeThePlayersFirstFrameStillPlays) {
    // A stage controller starts in the same frame as the players of its scene, in no fixed
    // order: the music must start whichever goes first.
    world.reset();
    world = std::make_unique<World>(assets.root());
    Audio::ClearEvents();
    ASSERT_TRUE(world->LoadSceneNow("First"));
    auto* freshBgm = FindObjectOfType<BGMManager>();
    ASSERT_NE(freshBgm, nullptr);
    freshBgm->StopBGM();
    freshBgm->playWindBGM();  // before any frame ran
    EXPECT_TRUE(freshBgm->audioSource->isPlaying());
    EXPECT_EQ(Audio::CountPlays("Sounds/windBGM"), 1);
}

TEST_F(SoundPlayers, AnEmptyClipPlaysNothing) {
    se->fall = AudioClip();
    se->windmill = AudioClip();
    se->playFall();
    se->PlayWindmill();
    EXPECT_FALSE(se->audioSource->isPlaying());
    EXPECT_EQ(Audio::CountPlays(""), 0);
    EXPECT_TRUE(Log::Recent().empty());
}

}  // namespace
