// Villain animation events.
#include "play/VillanAnimController.h"

#include "play/StartPipeController.h"

SUNRISE_DEFINE_TYPE(VillanAnimController, Behaviour,
                    .Field("startPipe", &VillanAnimController::startPipe)
                        .Method("Throwed", &VillanAnimController::Throwed))

void VillanAnimController::Throwed() {
    if (startPipe) startPipe->throwBomb();
}
