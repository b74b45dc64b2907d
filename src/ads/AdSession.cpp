#include "ads/AdSession.h"

#include "platform/core/world.h"

namespace {
// Held by the world as one of its systems, so it lives and dies with the world.
class AdSessionSystem final : public EngineSystem {
  public:
    const char* name() const override { return "ad session"; }
    AdSession session;
};
[[maybe_unused]] const bool kRegistered =
    (World::RegisterSystemFactory(SystemOrder::AdSession,
                                  [](World&) { return std::make_unique<AdSessionSystem>(); }),
     true);
}  // namespace

AdSession& AdSession::Current() { return World::Current().system<AdSessionSystem>()->session; }
