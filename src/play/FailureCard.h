// The failure card says why the run was lost: the sun fell, a bomb's blast burnt it,
// scissors cut the rope it needed, a night spirit caught it, or a bomb was lost, each with
// its own line and picture, filled in whenever the card is shown.
#pragma once

#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui.h"
#include "play/GameMaster.h"

class FailureCard : public Behaviour {
    SUNRISE_TYPE(FailureCard)
  public:
    Ref<Text> message;
    Ref<Image> picture;

    static std::string Line(GameMaster::FAIL_CAUSE cause);
    static std::string PictureOf(GameMaster::FAIL_CAUSE cause);

    void OnEnable() override;
    void Update() override;

  private:
    void Fill();
    GameMaster::FAIL_CAUSE shown_ = GameMaster::FAIL_CAUSE::FELL;
    bool filled_ = false;
};
