// The beats of a stage's end, on top of what the stage controller and the sun do: at a clear
// stars burst where the sun goes through the goal, the sun spins on its way into the dawn
// and the HUD steps out of its way; at a failure the sun that fell out of view peeks back
// up at the bottom edge with its sad face, with a thud.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "play/GameMaster.h"

class StageMoments : public Behaviour {
    SUNRISE_TYPE(StageMoments)
  public:
    TemplateRef clearBurst;
    // Faded out on a clear; may be unset.
    Ref<GameObject> hud;

    void Start() override;
    void Update() override;

    Routine Flourish(Ref<GameObject> sun);
    Routine HudAway();
    Routine PeekBack(Ref<GameObject> sun);

  private:
    Ref<GameMaster> gm_;
    GameMaster::STATUS last_ = GameMaster::STATUS::READY;
};
