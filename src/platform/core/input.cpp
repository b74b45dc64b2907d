// The pointer's stroke and the back key per frame. Events queue up between frames and are
// applied in order at the input step, so a down and an up in the same frame both register.
#include "platform/core/input.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/app.h"

namespace {
enum class Kind { Down, Move, Up, Cancel, Back, BackDown, BackUp };
struct Event {
    Kind kind;
    Vector2 pos;
};
struct InputState {
    std::vector<Event> queue;
    Input::Stroke stroke;
    // The stroke as fed so far (ahead of `stroke` until the queue is applied): whether one
    // is held, and the pointer it follows.
    bool fedHeld = false;
    Input::PointerId fedId = 0;
    bool back = false;
    bool backHeld = false;
};
InputState& S() {
    static InputState s;
    return s;
}

// Every queued pointer event belongs to the stroke (see Belongs): applied in order.
void Apply(InputState& s, const Event& e) {
    Input::Stroke& st = s.stroke;
    switch (e.kind) {
        case Kind::Down:
            st.pressed = st.held = true;
            st.lost = false;
            ++st.serial;
            st.position = e.pos;
            break;
        case Kind::Move:
            st.position = e.pos;
            break;
        case Kind::Up:
            st.held = false;
            st.ended = true;
            st.position = st.liftPosition = e.pos;
            break;
        case Kind::Cancel:
            st.held = false;
            st.ended = st.lost = true;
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
}  // namespace

const Input::Stroke& Input::stroke() { return S().stroke; }
bool Input::GetBackKeyDown() { return S().back; }
bool Input::GetBackKey() { return S().back || S().backHeld; }

void Input::BeginFrame() {
    auto& s = S();
    s.stroke.pressed = s.stroke.ended = false;
    s.back = false;
    for (const Event& e : s.queue) Apply(s, e);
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

// Whether a pointer event is part of the stroke, as events arrive: a press while one is
// held, any other pointer's move or lift while one is held, and a lift or loss with none held
// are not; what is not part of it is neither queued nor recorded.
bool Belongs(Kind k, Input::PointerId id) {
    auto& s = S();
    switch (k) {
        case Kind::Down:
            if (s.fedHeld) return false;
            s.fedHeld = true;
            s.fedId = id;
            return true;
        case Kind::Move:
            return !s.fedHeld || id == s.fedId;
        case Kind::Up:
        case Kind::Cancel:
            if (!s.fedHeld || (k == Kind::Up && id != s.fedId)) return false;
            s.fedHeld = false;
            return true;
        default:
            return true;
    }
}

void Feed(Kind k, Vector2 p, Input::PointerId id, const char* name) {
    if (k != Kind::Back && k != Kind::Cancel && !Admit(p)) return;
    if (!Belongs(k, id)) return;
    S().queue.push_back({k, p});
    if (g_recorder) g_recorder(name, p);
}
}  // namespace

void Input::PointerDown(Vector2 p, PointerId id) { Feed(Kind::Down, p, id, "down"); }
void Input::PointerMove(Vector2 p, PointerId id) { Feed(Kind::Move, p, id, "move"); }
void Input::PointerUp(Vector2 p, PointerId id) { Feed(Kind::Up, p, id, "up"); }
void Input::PointerCancel() { Feed(Kind::Cancel, {}, 0, "cancel"); }
void Input::BackKey() { Feed(Kind::Back, {}, 0, "back"); }
// Held presses are not recorded: a replay's "back" is a tap.
void Input::BackKeyDown() {
    S().queue.push_back({Kind::BackDown, {}});
    if (g_recorder) g_recorder("back", {});
}
void Input::BackKeyUp() { S().queue.push_back({Kind::BackUp, {}}); }
void Input::SetRecorder(void (*recorder)(const char*, Vector2)) { g_recorder = recorder; }
void Input::Reset() {
    uint64_t serial = S().stroke.serial;
    S() = InputState{};
    S().stroke.serial = serial;
}
