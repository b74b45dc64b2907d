// Pointer and back-key state per frame. Events queue up between frames and are applied
// in order at the input step, so a down and an up in the same frame both register.
#include "platform/core/input.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/app.h"

namespace {
enum class Kind { Down, Move, Up, Back, BackDown, BackUp };
struct Event {
    Kind kind;
    Vector2 pos;
};
struct InputState {
    std::vector<Event> queue;
    bool held = false, down = false, up = false, back = false;
    bool backHeld = false;
    Vector2 pos;
    Vector2 releasePos;
};
InputState& S() {
    static InputState s;
    return s;
}
}  // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().down; }
bool Input::GetMouseButton(int button) { return button == 0 && S().held; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().up; }
Vector3 Input::mousePosition() { return {S().pos.x, S().pos.y, 0}; }
Vector3 Input::releasePosition() { return {S().releasePos.x, S().releasePos.y, 0}; }
bool Input::GetBackKeyDown() { return S().back; }
bool Input::GetBackKey() { return S().back || S().backHeld; }

void Input::BeginFrame() {
    auto& s = S();
    s.down = s.up = s.back = false;
    for (auto& e : s.queue) {
        switch (e.kind) {
            case Kind::Down:
                s.down = true;
                s.held = true;
                s.pos = e.pos;
                break;
            case Kind::Move:
                s.pos = e.pos;
                break;
            case Kind::Up:
                s.up = true;
                s.held = false;
                s.pos = e.pos;
                s.releasePos = e.pos;
                break;
            case Kind::Back:
                s.back = true;
                break;
            case Kind::BackDown:
                if (!s.backHeld) s.back = true;
                s.backHeld = true;
                break;
            case Kind::BackUp:
                s.backHeld = false;
                break;
        }
    }
    s.queue.clear();
}

namespace {
void (*g_recorder)(const char*, Vector2) = nullptr;
// Every pointer position enters here, from touches, the mouse and replays: a position that
// is not a number is dropped, and one far off the screen is pulled back to a screen's width
// or height beyond its edge, so later world math stays in the range physics can take.
bool Admit(Vector2& p) {
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    float w = static_cast<float>(std::max(Screen::width(), 1));
    float h = static_cast<float>(std::max(Screen::height(), 1));
    p.x = std::clamp(p.x, -w, 2 * w);
    p.y = std::clamp(p.y, -h, 2 * h);
    return true;
}

void Feed(Kind k, Vector2 p, const char* name) {
    if (k != Kind::Back && !Admit(p)) return;
    S().queue.push_back({k, p});
    if (g_recorder) g_recorder(name, p);
}
}  // namespace

void Input::PointerDown(Vector2 p) { Feed(Kind::Down, p, "down"); }
void Input::PointerMove(Vector2 p) { Feed(Kind::Move, p, "move"); }
void Input::PointerUp(Vector2 p) { Feed(Kind::Up, p, "up"); }
void Input::BackKey() { Feed(Kind::Back, {}, "back"); }
// Held presses are not recorded: a replay's "back" is a tap.
void Input::BackKeyDown() {
    S().queue.push_back({Kind::BackDown, {}});
    if (g_recorder) g_recorder("back", {});
}
void Input::BackKeyUp() { S().queue.push_back({Kind::BackUp, {}}); }
void Input::SetRecorder(void (*recorder)(const char*, Vector2)) { g_recorder = recorder; }
void Input::Reset() { S() = InputState{}; }
