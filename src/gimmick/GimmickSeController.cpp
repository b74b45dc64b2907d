// Gimmick collision sounds.
#include "gimmick/GimmickSeController.h"

#include "feedback/SeManager.h"
#include "platform/core/scene.h"

SUNRISE_DEFINE_TYPE(GimmickSeController, Behaviour,
                    .Field("type", &GimmickSeController::type)
                        // Data files name it "seType": "type" names a component's class.
                        .Field("seType", &GimmickSeController::type)
                        .Method("PlaySe", &GimmickSeController::PlaySe))

void GimmickSeController::Start() { seManager = Ref<SeManager>(FindObjectOfType<SeManager>()); }

void GimmickSeController::PlaySe() {
    // The ball may hit a gimmick before this behaviour's first frame.
    if (!seManager) seManager = Ref<SeManager>(FindObjectOfType<SeManager>());
    if (!seManager) return;
    switch (type) {
        case SE_TYPE::BOUNCE_HALF:
            seManager->playBounceHalf();
            break;
        case SE_TYPE::BOUNCE_ONE:
            seManager->playBounce1();
            break;
        case SE_TYPE::NO_BOUNCE:
            seManager->PlayNoBounce();
            break;
        case SE_TYPE::SPRING:
            seManager->PlaySpring();
            break;
        default:
            break;  // WINDMILL, CANNON and unknown values play nothing here
    }
}
