// Goal front part.
#include "play/GoalController.h"

SUNRISE_DEFINE_TYPE(GoalController, Behaviour,
                    .Field("frontObj", &GoalController::frontObj)
                        .Method("ChangeSprite", &GoalController::ChangeSprite))

void GoalController::ChangeSprite(bool t) {
    if (frontObj) frontObj->SetActive(t);
}
