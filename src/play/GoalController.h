// The goal: shows or hides its front part. The ball recognises the goal by its tag and
// handles the clear itself.
#pragma once

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"

class GoalController : public Behaviour {
    SUNRISE_TYPE(GoalController)
  public:
    Ref<GameObject> frontObj;
    void Awake() override;
    void ChangeSprite(bool t);
};
