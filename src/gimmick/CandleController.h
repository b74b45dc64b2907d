// A candle: the sun passing through lights it once, adds one candle to the player's stock
// and stores it at once. Lit, it shows its flame ("Body/Flame") and its glow ("Glow") and
// its trigger is off.
#pragma once

#include "gimmick/MoveObjectController.h"
#include "platform/physics/physics.h"

class CandleController : public MoveObjectController {
    SUNRISE_TYPE(CandleController)
  public:
    bool onFire = false;

    void Awake() override;
    void OnTriggerEnter2D(Collider2D& other) override;
    // Back to unlit with the trigger on; used by the checkpoint restart.
    void Unlight();

  private:
    void ShowLit(bool lit);
    Ref<GameObject> flame_, glow_;
};
