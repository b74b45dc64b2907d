// Replay files: parsing, errors, round trip, and events reaching the input state.
#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/replay.h"

namespace {
TEST(Replay, ParsesEveryEventKindAndRoundTrips) {
    std::string err;
    auto r = Replay::Parse(R"([{"frame":3,"type":"down","x":1.5,"y":-2,"space":"world"},
        {"frame":4,"type":"move","x":10,"y":20},{"frame":4,"type":"up","x":10,"y":20,"space":"screen"},
        {"frame":5,"type":"click","target":"Canvas/Start"},{"frame":6,"type":"back"},
        {"frame":7,"type":"pause"},{"frame":8,"type":"resume"}])", err);
    ASSERT_TRUE(r) << err;
    ASSERT_EQ(r->events().size(), 7u);
    EXPECT_TRUE(r->events()[0].world);
    EXPECT_FALSE(r->events()[1].world);  // screen is the default space
    EXPECT_EQ(r->EventsAt(4).size(), 2u);
    EXPECT_EQ(r->lastFrame(), 8);
    auto again = Replay::Parse(r->ToJson(), err);
    ASSERT_TRUE(again) << err;
    EXPECT_EQ(again->ToJson(), r->ToJson());
}

TEST(Replay, BadFilesGiveOneClearLine) {
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"[{", "not valid JSON"},
        {R"({"frame":1})", "must be a JSON array"},
        {R"([{"type":"down","x":1,"y":1}])", "event 0: needs a \"frame\""},
        {R"([{"frame":0,"type":"back"}])", "event 0: needs a \"frame\""},
        {R"([{"frame":2,"type":"down","x":1}])", "needs numbers \"x\" and \"y\""},
        {R"([{"frame":2,"type":"down","x":1,"y":2,"space":"moon"}])", "\"space\" must be"},
        {R"([{"frame":2,"type":"click"}])", "needs a \"target\""},
        {R"([{"frame":1,"type":"back"},{"frame":2,"type":"jump"}])", "event 1: unknown type \"jump\""},
    };
    for (auto& c : cases) {
        std::string err;
        EXPECT_FALSE(Replay::Parse(c.text, err)) << c.text;
        EXPECT_NE(err.find(c.expected), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), std::string::npos);
    }
}

TEST(Replay, PointerEventsOfOneFrameAllRegister) {
    Input::Reset();
    ReplayEvent down{1, "down", {10, 20}, false, ""};
    ReplayEvent up{1, "up", {30, 40}, false, ""};
    ApplyReplayEvent(down, nullptr);
    ApplyReplayEvent(up, nullptr);
    Input::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_EQ(Input::mousePosition().x, 30);
    Input::BeginFrame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
}
}  // namespace
