// Night pieces of the stage (its stone walls and columns) that fade with the night once the
// stage is cleared, so the morning sky and the clear card are not crossed by night stone.
#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/render/graphics.h"

class BackgroundController;
class GameMaster;

class MorningFade : public Behaviour {
    SUNRISE_TYPE(MorningFade)
  public:
    Ref<GameMaster> gm;
    Ref<BackgroundController> backdrop;

    void Start() override;
    void Update() override;

  private:
    struct Piece {
        Ref<SpriteRenderer> renderer;
        float alpha;  // its own opacity before the fade
    };
    std::vector<Piece> pieces_;
};
