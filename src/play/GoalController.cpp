// Goal front part.
#include "play/GoalController.h"

#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(GoalController, Behaviour,
                    .Field("frontObj", &GoalController::frontObj)
                        .Method("ChangeSprite", &GoalController::ChangeSprite))

// The first goal of a newly loaded stage scene is the stage's goal, as a search by type
// would find it; one left over from a scene being unloaded does not count.
void GoalController::Awake() {
    PlayedStage& stage = PlayedStage::Current();
    if (!stage.goal || stage.goal->scene() != gameObject()->scene())
        stage.goal = Ref<GameObject>(gameObject());
}

void GoalController::ChangeSprite(bool t) {
    if (frontObj) frontObj->SetActive(t);
}
