// The stage being played: what the map, the launch step, the stage scene and every
// behaviour of the stage share about it (its number, whether it is built from its record,
// the rope mode and the status), and the moments it announces (started, cleared, failed,
// restarted). One per world, kept as long as the world's persistent scene; a new world (a
// test, a second run) starts from the first stage with nothing built.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/object.h"

enum class StageStatus : int32_t {
    READY = 0,
    START = 1,
    FINISHED = 2,
    CLEARED = 3,
    FAILED = 4,
    PAUSE = 5
};
enum class StageMode : int32_t {
    SNAP_DRAW = 0,
    SNAP_DRAW_NOTDESTROYED = 1,
    SNAP_DRAW_ALWAYSCOLLISION = 2,
    FREE_DRAW = 3
};

enum class StageMoment {
    Started,         // the stage scene has been prepared: the start panel is up
    RunStarted,      // the run has begun: the status is START, the gimmicks have left preparation
    Cleared,         // the clear of the stage has been stored
    ClearShown,      // the clear panel is up
    Failed,          // the failure panel is up
    Restarted,       // the run begins again with the failure panel taken down (a retry)
    CandlesChanged,  // the stage changed the candle count (a reward, a purchase)
};

class PlayedStage {
  public:
    // The world's stage being played.
    static PlayedStage& Current();
    // The same while a stage controller is loaded, else none: for behaviours of a stage.
    static PlayedStage* OfLoadedStage();

    // Number of the stage being played; set by the map, the launch step and the next-stage
    // button before they open the stage scene.
    int32_t stageNo = 1;
    // Build the stage from its record when the stage scene starts; never cleared once set.
    bool createStage = false;

    // The stage controller of the loaded stage scene lends its status and mode for as long
    // as it lives; with none loaded the status reads READY and the mode SNAP_DRAW.
    void Attach(StageStatus* status, const StageMode* mode);
    void Detach(const StageStatus* status);
    bool HasController() const { return status_ != nullptr; }
    StageStatus status() const { return status_ ? *status_ : StageStatus::READY; }
    StageMode mode() const { return mode_ ? *mode_ : StageMode::SNAP_DRAW; }
    // Counts of the loaded stage scene, started afresh by each stage controller: candles lit
    // in this visit (restarts included), for the clear card; ropes cut by scissors, so that a
    // fall can tell it was theirs.
    int32_t candlesLit = 0;
    int32_t scissorsCuts = 0;
    // The goal of the loaded stage scene (its GoalController's object), for behaviours below
    // the stage flow that measure against it: a free-drawn rope may not end above it.
    Ref<GameObject> goal;
    // Kept across scene loads: the status parked by a pause (TimeManager), given back on
    // resume; the checkpoint a restart stands a new sun on (Reload), none before the first.
    StageStatus parkedStatus = StageStatus::READY;
    Ref<GameObject> restartPoint;
    bool Ended() const {
        return status() == StageStatus::CLEARED || status() == StageStatus::FAILED;
    }

    // A listener hears a moment for as long as its subscription is kept.
    using Listener = std::function<void(int32_t stageNo)>;
    class Subscription {
      public:
        Subscription() = default;
        bool active() const { return alive_ != nullptr; }

      private:
        friend class PlayedStage;
        std::shared_ptr<bool> alive_;
    };
    [[nodiscard]] Subscription Subscribe(StageMoment moment, Listener listener);
    // Tells every listener of `moment`, in the order they subscribed.
    void Announce(StageMoment moment);
    // As Announce, with the number of the stage the moment belongs to.
    void Announce(StageMoment moment, int32_t stageNo);

    // Between runs (a full restart): `continuation` runs once the interstitial the ad manager
    // shows now has closed or failed, or at once when it shows none or there is no ad manager.
    void AfterInterstitial(std::function<void()> continuation);
    using InterstitialShower = std::function<void(std::function<void()> continuation)>;
    // The ad manager that is kept across scenes shows the interstitials while it keeps this.
    [[nodiscard]] Subscription ShowInterstitialsWith(InterstitialShower shower);

  private:
    struct Entry {
        StageMoment moment;
        std::weak_ptr<bool> alive;
        Listener listener;
    };
    StageStatus* status_ = nullptr;
    const StageMode* mode_ = nullptr;
    std::vector<Entry> listeners_;
    std::weak_ptr<bool> showerAlive_;
    InterstitialShower shower_;
};
