// Pointer and back-key state per frame. Events queue up between frames and are applied
// in order at the input step, so a down and an up in the same frame both register.
#include "platform/input.h"

#include <vector>

namespace {
enum class Kind { Down, Move, Up, Back };
struct Event {
    Kind kind;
    Vector2 pos;
};
struct InputState {
    std::vector<Event> queue;
    bool held = false, down = false, up = false, back = false;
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
        }
    }
    s.queue.clear();
}

namespace {
void (*g_recorder)(const char*, Vector2) = nullptr;
void Feed(Kind k, Vector2 p, const char* name) {
    S().queue.push_back({k, p});
    if (g_recorder) g_recorder(name, p);
}
}  // namespace

void Input::PointerDown(Vector2 p) { Feed(Kind::Down, p, "down"); }
void Input::PointerMove(Vector2 p) { Feed(Kind::Move, p, "move"); }
void Input::PointerUp(Vector2 p) { Feed(Kind::Up, p, "up"); }
void Input::BackKey() { Feed(Kind::Back, {}, "back"); }
void Input::SetRecorder(void (*recorder)(const char*, Vector2)) { g_recorder = recorder; }
void Input::Reset() { S() = InputState{}; }
