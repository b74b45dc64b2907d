// Restarts a failed or paused stage at the last checkpoint reached, or reloads the stage
// (after an interstitial chance) when none has been reached.
#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"

class BackgroundController;
class BallController;
class BreakWallController;
class CameraController;
class GameMaster;

class Reload : public Behaviour {
    SUNRISE_TYPE(Reload)
  public:
    TemplateRef ballTemplate;
    // The checkpoint to restart at is the stage being played's `restartPoint`: kept across
    // scene loads, and unset once its scene is unloaded or reloaded (the object is gone then).
    Ref<GameObject> pausepanel;
    Ref<GameMaster> gm;
    Ref<BallController> player;
    Ref<CameraController> cc;
    Ref<BackgroundController> bc;
    std::vector<Ref<BreakWallController>> breakWalls;

    void Start() override;
    void Update() override;

    void ReLoad();
    void initialize();
    void LoadScene();
    // After a watched retry video: a new run with a sun where the failure card's retry puts
    // it, on the last checkpoint reached, else where the stage began (or the thrower throws
    // it in again), every other thing thrown in the failed run gone. The stage controller's
    // `Initialize` then begins the run.
    void RestartRun();

  private:
    bool wallsTaken_ = false;
    bool hadStandingSun_ = false;
    Vector3 sunStart_{};
    Vector3 viewStart_{};
    void ResetStage(BallController* ball, Vector3 view);
    // The thrown object to restart with, or null when none is left.
    BallController* PlaceBall(Vector3 at);
};
