// Replay files: parsing, errors, round trip, and events reaching the input state.
#include "platform/core/replay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "platform/core/app.h"
#include "platform/core/input.h"
#include "support/temp_assets.h"

namespace {
TEST(Replay, ParsesEveryEventKindAndRoundTrips) {
    std::string err;
    auto r = Replay::Parse(R"([{"frame":3,"type":"down","x":1.5,"y":-2,"space":"world"},
        {"frame":4,"type":"move","x":10,"y":20},{"frame":4,"type":"up","x":10,"y":20,"space":"screen"},
        {"frame":5,"type":"click","target":"Canvas/Start"},{"frame":6,"type":"back"},
        {"frame":7,"type":"pause"},{"frame":8,"type":"resume"},{"frame":8,"type":"cancel"}])",
                           err);
    ASSERT_TRUE(r) << err;
    ASSERT_EQ(r->events().size(), 8u);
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
        {R"([{"frame":1,"type":"back"},{"frame":2,"type":"jump"}])",
         "event 1: unknown type \"jump\""},
        // Fields of the wrong type are refused, never thrown on.
        {R"([{"frame":1,"type":"down","x":0,"y":0,"space":5}])", "event 0: \"space\" must be"},
        {R"([{"frame":1,"type":"down","x":"0","y":0}])", "needs numbers \"x\" and \"y\""},
        {R"([{"frame":1.5,"type":"back"}])", "event 0: needs a \"frame\""},
        {R"([{"frame":18446744073709551615,"type":"back"}])", "event 0: needs a \"frame\""},
        {R"([{"frame":1,"type":7}])", "event 0: needs a \"type\""},
        {R"([{"frame":1,"type":"click","target":["a"]}])", "needs a \"target\""},
        {R"([5])", "event 0: needs a \"frame\""},
        // Positions physics could not take.
        {R"([{"frame":1,"type":"move","x":1e38,"y":0,"space":"world"}])", "no larger than 100000"},
        {R"([{"frame":1,"type":"up","x":0,"y":-4e6,"space":"world"}])", "no larger than 100000"},
        {R"([{"frame":1,"type":"down","x":1e400,"y":0}])", "not valid JSON"},
        // Names from the file are quoted as JSON, so the error stays one line.
        {R"([{"frame":3,"type":"a\nb"}])", "event 0: unknown type \"a\\nb\""},
        // Keys a recording never writes are typos.
        {R"([{"frame":1,"type":"back","x":3}])", "event 0: unknown key \"x\" for \"back\""},
        {R"([{"frame":1,"type":"down","x":1,"y":1,"spaec":"world"}])", "unknown key \"spaec\""},
        // Nothing may follow the array.
        {"[] []", "not valid JSON"},
        {"[]\n{\"frame\":1}", "not valid JSON"},
    };
    std::vector<std::pair<std::string, std::string>> all;
    for (auto& c : cases) all.push_back({c.text, c.expected});
    all.push_back({std::string("[]\0\0", 4), "NUL byte"});
    all.push_back({std::string(5000, '[') + std::string(5000, ']'), "nested deeper than 100"});
    for (auto& [text, expected] : all) {
        std::string err;
        EXPECT_FALSE(Replay::Parse(text, err)) << text.substr(0, 80);
        EXPECT_NE(err.find(expected), std::string::npos) << err;
        EXPECT_EQ(err.find('\n'), std::string::npos);
    }
}

TEST(Replay, OversizedFilesAndEndlessStreamsAreRefused) {
    TempDir dir;
    std::string big = dir / "big.json";
    {
        std::ofstream out(big);
        out << "[";
        std::string event = R"({"frame":1,"type":"back"},)";
        for (size_t n = 0; n * event.size() <= Replay::kMaxBytes; ++n) out << event;
        out << R"({"frame":1,"type":"back"}])";
    }
    for (const std::string& file : {big, std::string("/dev/zero")}) {
        std::string err;
        EXPECT_FALSE(Replay::Load(file, err)) << file;
        EXPECT_NE(err.find("larger than 16 MiB"), std::string::npos) << err;
    }
}

TEST(Replay, EventsAreFoundByFrameInFileOrderWhateverTheirOrderInTheFile) {
    std::string err;
    auto r = Replay::Parse(R"([{"frame":9,"type":"back"},{"frame":2,"type":"pause"},
        {"frame":9,"type":"click","target":"A"},{"frame":2,"type":"resume"},{"frame":5,"type":"back"}])",
                           err);
    ASSERT_TRUE(r) << err;
    auto types = [&](long frame) {
        std::string out;
        for (auto* e : r->EventsAt(frame)) out += e->type + ",";
        return out;
    };
    EXPECT_EQ(types(2), "pause,resume,");
    EXPECT_EQ(types(9), "back,click,");
    EXPECT_EQ(types(5), "back,");
    EXPECT_EQ(types(1), "");
    EXPECT_EQ(types(10), "");
    r->Add(ReplayEvent{3, "back", {}, false, ""});  // recording appends; the index follows
    EXPECT_EQ(types(3), "back,");
    EXPECT_EQ(r->lastFrame(), 9);
}

// Touches, the mouse and replays all enter through Input: positions that are not numbers
// are dropped and far ones pulled back near the screen.
TEST(Replay, PointerPositionsAreCheckedWhereInputEnters) {
    Input::Reset();
    Input::PointerDown({NAN, 10});
    Input::PointerMove({10, INFINITY});
    Input::BeginFrame();
    EXPECT_FALSE(Input::stroke().pressed);
    Input::PointerDown({1e30f, -1e30f});
    Input::BeginFrame();
    EXPECT_TRUE(Input::stroke().pressed);
    float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());
    EXPECT_EQ(Input::stroke().position.x, 2 * w);
    EXPECT_EQ(Input::stroke().position.y, -h);
    Input::PointerUp({w / 2, h / 2});
    Input::BeginFrame();
    EXPECT_EQ(Input::stroke().position.x, w / 2);
    Input::Reset();
}

// Odd but harmless: each plays as written and the game copes with what it does.
TEST(Replay, OddButHarmlessReplaysAreAccepted) {
    struct Case {
        const char* text;
    } cases[] = {
        {"[]"},
        {" [ ] \n\t"},                                                 // whitespace around
        {R"([{"frame":9,"type":"back"},{"frame":1,"type":"back"}])"},  // out of frame order
        {R"([{"frame":1,"type":"up","x":5,"y":5}])"},                  // up without a down
        {R"([{"frame":1,"type":"down","x":5,"y":5},{"frame":1,"type":"down","x":5,"y":5}])"},
        {R"([{"frame":9223372036854775807,"type":"pause"}])"},          // never reached
        {R"([{"frame":1,"type":"move","x":-99999,"y":99999}])"},        // off screen
        {R"([{"frame":1,"type":"click","target":"No/Such/Button"}])"},  // logged when applied
        {R"([{"frame":1,"type":"resume"},{"frame":1,"type":"resume"}])"},
    };
    for (auto& c : cases) {
        std::string err;
        EXPECT_TRUE(Replay::Parse(c.text, err)) << c.text;
    }
}

TEST(Replay, PointerEventsOfOneFrameAllRegister) {
    Input::Reset();
    ReplayEvent down{1, "down", {10, 20}, false, ""};
    ReplayEvent up{1, "up", {30, 40}, false, ""};
    ApplyReplayEvent(down, nullptr);
    ApplyReplayEvent(up, nullptr);
    Input::BeginFrame();
    EXPECT_TRUE(Input::stroke().pressed);
    EXPECT_TRUE(Input::stroke().ended);
    EXPECT_FALSE(Input::stroke().held);
    EXPECT_EQ(Input::stroke().position.x, 30);
    Input::BeginFrame();
    EXPECT_FALSE(Input::stroke().pressed);
    EXPECT_FALSE(Input::stroke().ended);
}
}  // namespace
