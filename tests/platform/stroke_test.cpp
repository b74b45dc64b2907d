// The stroke model: pointer events of each frame, as fed by the window and by replays, and
// the stroke every behaviour reads after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/replay.h"

namespace {
struct Ev {
    char kind;  // 'd'own, 'm'ove, 'u'p, 'c'ancel
    float x = 0, y = 0;
    Input::PointerId id = 0;
};
// What the frame sees; `finger` is Stroke::fingerPosition().
struct Seen {
    bool pressed, held, ended, lost;
    Vector2 position, finger;
};
struct Frame {
    std::vector<Ev> events;
    Seen seen;
};

void Feed(const Ev& e) {
    switch (e.kind) {
        case 'd':
            Input::PointerDown({e.x, e.y}, e.id);
            break;
        case 'm':
            Input::PointerMove({e.x, e.y}, e.id);
            break;
        case 'u':
            Input::PointerUp({e.x, e.y}, e.id);
            break;
        default:
            Input::PointerCancel();
    }
}

class StrokeModel : public ::testing::Test {
  protected:
    void SetUp() override { Input::Reset(); }
    void TearDown() override {
        Input::SetRecorder(nullptr);
        Input::Reset();
    }
};

TEST_F(StrokeModel, EventSequencesMakeStrokes) {
    const Vector2 none{0, 0};
    struct Case {
        const char* name;
        std::vector<Frame> frames;
    } cases[] = {
        {"a quick tap: press and lift in one frame both register",
         {{{{'d', 10, 10}, {'u', 12, 12}}, {true, false, true, false, {12, 12}, {12, 12}}},
          {{}, {false, false, false, false, {12, 12}, {12, 12}}}}},
        {"press, drag, lift",
         {{{{'d', 10, 10}}, {true, true, false, false, {10, 10}, {10, 10}}},
          {{{'m', 20, 30}, {'m', 25, 35}}, {false, true, false, false, {25, 35}, {25, 35}}},
          {{{'u', 26, 36}}, {false, false, true, false, {26, 36}, {26, 36}}}}},
        {"after the lift the finger stays where it was let go while the mouse hovers on",
         {{{{'d', 10, 10}, {'u', 10, 10}, {'m', 90, 90}},
           {true, false, true, false, {90, 90}, {10, 10}}}}},
        {"lost at focus loss: ended, lost, and still lost frames later",
         {{{{'d', 5, 5}}, {true, true, false, false, {5, 5}, {5, 5}}},
          {{{'m', 7, 7}, {'c'}}, {false, false, true, true, {7, 7}, {7, 7}}},
          {{}, {false, false, false, true, {7, 7}, {7, 7}}}}},
        {"the lift of a lost stroke comes later and is nothing",
         {{{{'d', 5, 5}}, {true, true, false, false, {5, 5}, {5, 5}}},
          {{{'c'}}, {false, false, true, true, {5, 5}, {5, 5}}},
          {{{'u', 9, 9}}, {false, false, false, true, {5, 5}, {5, 5}}}}},
        {"the next press after a loss is a fresh stroke",
         {{{{'d', 5, 5}, {'c'}}, {true, false, true, true, {5, 5}, {5, 5}}},
          {{{'d', 8, 8}}, {true, true, false, false, {8, 8}, {8, 8}}}}},
        {"a loss with no stroke held is nothing",
         {{{{'c'}}, {false, false, false, false, none, none}}}},
        {"a lift with no press is nothing",
         {{{{'u', 4, 4}}, {false, false, false, false, none, none}}}},
        {"a second finger neither presses, moves nor lifts the stroke",
         {{{{'d', 1, 1, 1}}, {true, true, false, false, {1, 1}, {1, 1}}},
          {{{'d', 50, 50, 2}, {'m', 60, 60, 2}, {'m', 2, 2, 1}},
           {false, true, false, false, {2, 2}, {2, 2}}},
          {{{'u', 60, 60, 2}}, {false, true, false, false, {2, 2}, {2, 2}}},
          {{{'u', 3, 3, 1}}, {false, false, true, false, {3, 3}, {3, 3}}}}},
        {"a second finger still down after the first lifts starts nothing",
         {{{{'d', 1, 1, 1}, {'d', 50, 50, 2}}, {true, true, false, false, {1, 1}, {1, 1}}},
          {{{'u', 3, 3, 1}}, {false, false, true, false, {3, 3}, {3, 3}}},
          {{{'u', 50, 50, 2}}, {false, false, false, false, {3, 3}, {3, 3}}}}},
        {"a press while one is held is no new stroke",
         {{{{'d', 1, 1}}, {true, true, false, false, {1, 1}, {1, 1}}},
          {{{'d', 9, 9}}, {false, true, false, false, {1, 1}, {1, 1}}}}},
        {"hovering with nothing pressed moves the pointer only",
         {{{{'m', 30, 40}}, {false, false, false, false, {30, 40}, none}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Input::Reset();
        for (size_t f = 0; f < c.frames.size(); ++f) {
            SCOPED_TRACE("frame " + std::to_string(f + 1));
            for (const Ev& e : c.frames[f].events) Feed(e);
            Input::BeginFrame();
            const Input::Stroke& s = Input::stroke();
            const Seen& want = c.frames[f].seen;
            EXPECT_EQ(s.pressed, want.pressed);
            EXPECT_EQ(s.held, want.held);
            EXPECT_EQ(s.ended, want.ended);
            EXPECT_EQ(s.lost, want.lost);
            EXPECT_EQ(s.position, want.position);
            EXPECT_EQ(s.fingerPosition(), want.finger);
        }
    }
}

// A recording is played back as one pointer: what is no part of the stroke is not written,
// or its replay would lift the stroke where the second finger was lifted.
TEST_F(StrokeModel, RecordingsKeepOnlyTheStrokesEventsAndReplayThemAlike) {
    static std::vector<std::string> recorded;
    recorded.clear();
    Input::SetRecorder([](const char* type, Vector2) { recorded.emplace_back(type); });
    const std::vector<Ev> live = {{'d', 1, 1, 1}, {'d', 5, 5, 2}, {'m', 2, 2, 1}, {'u', 5, 5, 2},
                                  {'c'},          {'u', 2, 2, 1}, {'c'}};
    for (const Ev& e : live) Feed(e);
    EXPECT_EQ(recorded, (std::vector<std::string>{"down", "move", "cancel"}));
    Input::BeginFrame();
    const Input::Stroke live_stroke = Input::stroke();

    Input::SetRecorder(nullptr);
    Input::Reset();
    for (const std::string& type : recorded) {
        ReplayEvent e{1, type, type == "down" ? Vector2{1, 1} : Vector2{2, 2}, false, ""};
        ApplyReplayEvent(e, nullptr);
    }
    Input::BeginFrame();
    const Input::Stroke& replayed = Input::stroke();
    EXPECT_EQ(replayed.lost, live_stroke.lost);
    EXPECT_EQ(replayed.ended, live_stroke.ended);
    EXPECT_EQ(replayed.position, live_stroke.position);
}
}  // namespace
