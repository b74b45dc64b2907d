// The player's sun on a card: the stored skin's eyes on the children "eye1", "eye2" and
// "eye2/eye3" of a UI picture of the sun, so the sun on the clear card is the same character
// as the one that was played.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class SkinFace : public Behaviour {
    SUNRISE_TYPE(SkinFace)
  public:
    void OnEnable() override;
};
