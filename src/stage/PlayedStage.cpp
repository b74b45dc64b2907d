#include "stage/PlayedStage.h"

#include "platform/core/world.h"

namespace {
// Held by the world as one of its systems, so it lives and dies with the world (and so
// with its persistent scene) and is no scene object: scene dumps do not list it.
class PlayedStageSystem final : public EngineSystem {
  public:
    const char* name() const override { return "played stage"; }
    PlayedStage stage;
};
[[maybe_unused]] const bool kRegistered =
    (World::RegisterSystemFactory(SystemOrder::PlayedStage,
                                  [](World&) { return std::make_unique<PlayedStageSystem>(); }),
     true);
}  // namespace

PlayedStage& PlayedStage::Current() { return World::Current().system<PlayedStageSystem>()->stage; }

PlayedStage* PlayedStage::OfLoadedStage() {
    PlayedStage& stage = Current();
    return stage.HasController() ? &stage : nullptr;
}

void PlayedStage::Attach(StageStatus* status, const StageMode* mode) {
    status_ = status;
    mode_ = mode;
    candlesLit = 0;
    scissorsCuts = 0;
}

void PlayedStage::Detach(const StageStatus* status) {
    if (status_ != status) return;  // a later controller has taken over
    status_ = nullptr;
    mode_ = nullptr;
}

PlayedStage::Subscription PlayedStage::Subscribe(StageMoment moment, Listener listener) {
    Subscription s;
    s.alive_ = std::make_shared<bool>(true);
    listeners_.push_back({moment, s.alive_, std::move(listener)});
    return s;
}

void PlayedStage::Announce(StageMoment moment) { Announce(moment, stageNo); }

void PlayedStage::Announce(StageMoment moment, int32_t no) {
    std::erase_if(listeners_, [](const Entry& e) { return e.alive.expired(); });
    // A listener may subscribe or drop others while it is told: walk a copy.
    std::vector<Entry> now = listeners_;
    for (auto& e : now)
        if (e.moment == moment && !e.alive.expired()) e.listener(no);
}

PlayedStage::Subscription PlayedStage::ShowInterstitialsWith(InterstitialShower shower) {
    Subscription s;
    s.alive_ = std::make_shared<bool>(true);
    showerAlive_ = s.alive_;
    shower_ = std::move(shower);
    return s;
}

void PlayedStage::AfterInterstitial(std::function<void()> continuation) {
    if (!showerAlive_.expired() && shower_) {
        InterstitialShower shower = shower_;  // a copy: the shower may replace itself
        shower(std::move(continuation));
        return;
    }
    if (continuation) continuation();
}
