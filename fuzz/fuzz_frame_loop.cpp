// The stage scene's frame loop fed random pointer input: touches anywhere (and positions
// that are not numbers at all), back-key presses, pause and resume, across a whole run
// started from the start panel. Nothing the player can do may crash it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "platform/app.h"
#include "platform/facilities.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/world.h"
#include "play/GameMaster.h"

namespace {
float Take(const uint8_t*& p, const uint8_t* end) {
    if (end - p < 4) return 0;
    float f;
    std::memcpy(&f, p, 4);
    p += 4;
    return f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Quiet();
    if (size < 1) return 0;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    Random::SetSeed(*p++);
    Input::Reset();
    Application::SetPaused(false);
    GameMaster::stageNo = 1;
    GameMaster::createStage = false;
    auto world = std::make_unique<World>(FuzzSupport::AssetRoot());
    if (!world->LoadSceneNow("main")) std::abort();
    world->Frame(1.0f / 60.0f);
    UI::ClickObject(FindObject("Canvas/StartPanel/Card/StartButton"));
    int frames = 0;
    while (p < end && frames < 300) {
        uint8_t op = *p++;
        Vector2 at;
        if (op & 0x80) {  // raw bits: NaN, infinities, huge and tiny numbers
            at = {Take(p, end), Take(p, end)};
        } else if (p + 2 <= end) {  // somewhere on (or just off) the screen
            at = {p[0] * 3.0f - 100, p[1] * 4.5f - 100};
            p += 2;
        }
        switch (op & 7) {
            case 0:
            case 1:
                Input::PointerDown(at);
                break;
            case 2:
            case 3:
            case 4:
                Input::PointerMove(at);
                break;
            case 5:
                Input::PointerUp(at);
                break;
            case 6:
                Input::BackKey();
                break;
            case 7:
                Application::SetPaused(!(op & 8));
                break;
        }
        for (int i = 0; i <= ((op >> 3) & 15) && frames < 300; ++i, ++frames)
            world->Frame(1.0f / 60.0f);
    }
    Input::Reset();
    Application::SetPaused(false);
    return 0;
}
