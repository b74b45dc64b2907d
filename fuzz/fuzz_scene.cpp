// Scene and template files: any bytes load as a scene (or a template copied into one) or
// fail with one error line; what loads then lives a few frames with the real behaviours.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "platform/core/detail/scene_io.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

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
    if (size < 1) return 0;
    bool asTemplate = data[0] & 1;
    World& world = TheWorld();
    world.LoadSceneNow("FuzzEmpty");
    // The real templates stay parsed; the fuzzed files (either may be used as a template)
    // are read anew.
    ForgetTemplate("Fuzz/Template");
    ForgetTemplate("Scenes/Fuzz");
    if (!asTemplate) FuzzSupport::WriteAsset("Fuzz/Template.json", nullptr, 0);
    if (asTemplate) {
        FuzzSupport::WriteAsset("Fuzz/Template.json", data + 1, size - 1);
        GameObject* obj = Instantiate(TemplateRef{"Fuzz/Template"}, nullptr);
        if (!obj && Log::Recent().empty()) std::abort();
    } else {
        FuzzSupport::WriteAsset("Scenes/Fuzz.json", data + 1, size - 1);
        bool loaded = world.LoadSceneNow("Fuzz");
        if (!loaded && Log::Recent().empty()) std::abort();
    }
    for (int i = 0; i < 3; ++i) world.Frame(1.0f / 60.0f);
    return 0;
}
