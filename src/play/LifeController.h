// The bomb-count display of the stage screen: a row of bomb icons that can be filled,
// greyed out one by one and counted.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"

class LifeController : public Behaviour {
    SUNRISE_TYPE(LifeController)
  public:
    // One icon, with the children "Bomb" (shown) and "Bomb_shadow" (greyed out).
    TemplateRef bombObj;
    // Each icon after the first moves this far (canvas units) from the one before, so the
    // row lays itself out; (0, 0) stacks them on the template's placement.
    Vector2 spacing{0, 0};
    std::vector<Ref<GameObject>> bombUIs;

    void SetBombUI(int32_t count);
    void HandleBomb();
    int32_t GetLifeCount() const;
    // The row for the stage's throwers: one icon per bomb they throw in a run, shown; a
    // stage whose throwers throw no bombs (or no counted number of them) hides the row.
    void ShowThrowersBombs();
};
