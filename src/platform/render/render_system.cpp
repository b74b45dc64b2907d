// The render system: follows the physics step for drawn interpolation, advances trails and
// particles, draws the frame when the display asks for one, drops one-shot items.
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/detail/render_state.h"
#include "platform/render/particles.h"
#include "platform/render/window.h"

using namespace RenderDetail;

namespace {
class RenderSystem final : public EngineSystem {
  public:
    RenderSystem() { B().stepFraction = 1; }
    const char* name() const override { return "render"; }

    // Runs after the physics steps (SystemOrder), so the fraction is this frame's.
    void OnPhysicsStep(float) override {
        float fixed = World::Current().project().fixedTimestep;
        B().stepFraction = Physics2D::StepFraction();
        B().interpolation = RenderBackend::interpolate ? (fixed > 0 ? fixed : 0.02f) : 0;
    }

    void OnLateUpdate() override {
        float dt = World::Current().deltaTime;
        for (TrailRenderer* t : EnabledObjectsOfType<TrailRenderer>())
            if (t->enabled()) t->Tick(dt);
        for (ParticleSystem* p : EnabledObjectsOfType<ParticleSystem>())
            if (p->enabled()) p->Tick(dt);
    }

    void OnRender() override {
        if (!Display::ShouldRender()) return;
        RenderBackend::DrawFrame();
        if (RenderBackend::afterDraw) RenderBackend::afterDraw();
    }

    void OnEndOfFrame() override { RenderBackend::Submits().clear(); }
};

[[maybe_unused]] const bool g_registered =
    (World::RegisterSystemFactory(SystemOrder::Render,
                                  [](World&) { return std::make_unique<RenderSystem>(); }),
     true);
}  // namespace
