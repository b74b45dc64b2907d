// Plain walls.
#include "gimmick/WallController.h"

#include "feedback/SeManager.h"
#include "gimmick/MoveObjectController.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"

SUNRISE_DEFINE_TYPE(WallController, Behaviour,
                    .Field("WallSide", &WallController::WallSide)
                        .Field("WallPattern", &WallController::WallPattern))

void WallController::Start() {
    const std::string& name = gameObject()->name;
    // Built walls are named after their template: "wall" + side letter + "_" + design.
    char side = name.size() > 4 ? name[4] : '\0';
    WallSide = side == 'L' ? -1.f : side == 'R' ? 1.f : 0.f;
    int32_t design = MoveObjectController::DigitsOf(name);
    if (design < 0)
        Log::Error("wall \"" + name + "\" has no design number in its name");
    else
        WallPattern = float(design);
    Log::Info(name);
}

void WallController::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag("Ball")) return;
    if (auto* se = FindObjectOfType<SeManager>()) se->playCollide();
}
