// Animation controllers: any bytes load as a controller or fail with one error line; a
// loaded one plays with its parameters poked by the rest of the input.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "platform/animation/animation.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/render/graphics.h"

namespace {
// One world for the whole run, never destroyed: at exit the engine's own caches may
// already be gone.
World& TheWorld() {
    static World* world = new World(FuzzSupport::AssetRoot());
    return *world;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Quiet();
    // The first bytes poke parameters; the rest is the controller file.
    if (size < 4) return 0;
    uint8_t pokes[4];
    std::memcpy(pokes, data, 4);
    World& world = TheWorld();
    world.LoadSceneNow("FuzzEmpty");
    Animation::ClearCache();
    FuzzSupport::WriteAsset("Fuzz/Anim.json", data + 4, size - 4);
    GameObject* obj = CreateGameObject("Animated");
    CreateGameObject("Arm", &obj->transform());
    obj->AddComponent<SpriteRenderer>();
    auto* a = obj->AddComponent<Animator>();
    a->controller = "Fuzz/Anim";
    static const char* names[] = {"go", "open", "state", "speed", "dead", "Throw", "n", "b"};
    for (int frame = 0; frame < 12; ++frame) {
        uint8_t p = pokes[frame % 4] >> (frame / 4 * 2);
        const char* name = names[(p + frame) % 8];
        switch (p % 4) {
            case 0:
                a->SetTrigger(name);
                break;
            case 1:
                a->SetBool(name, p & 16);
                break;
            case 2:
                a->SetInteger(name, p - 128);
                break;
            case 3:
                a->SetFloat(name, static_cast<float>(p) / 7);
                break;
        }
        world.Frame(1.0f / 15.0f);
    }
    Log::ClearRecent();
    return 0;
}
