// Restarts a failed or paused stage at the last checkpoint reached, or reloads the stage
// (after an interstitial chance) when none has been reached.
#pragma once

#include "platform/behaviour.h"
#include "platform/reflection.h"
#include "platform/scene.h"

class BallController;
class GameMaster;

class Reload : public Behaviour {
    SUNRISE_TYPE(Reload)
  public:
    TemplateRef ballTemplate;
    // The checkpoint to restart at; kept across scene loads, and unset once its scene is
    // unloaded or reloaded (the checkpoint object is gone then).
    static Ref<GameObject> reloadposition;
    Ref<GameObject> pausepanel;
    Ref<GameMaster> gm;
    Ref<BallController> player;

    void Start() override;

    void ReLoad();
    void initialize();
    void LoadScene();

  private:
    // The thrown object to restart with, or null when none is left.
    BallController* PlaceBall(Vector3 at);
};
