// One skin on the skin screen: its eyes drawn from the skin's sheet, darkened while the skin
// is not owned, framed while selected; a tap selects an owned skin.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui.h"

class SkinSelectButton : public Behaviour {
    SUNRISE_TYPE(SkinSelectButton)
  public:
    enum class BUTTON_STATUS : int32_t { ENABLE = 0, SELECED = 1, UNENABLE = 2 };

    std::string skinName;
    std::vector<Ref<Image>> eyeImages;
    Ref<GameObject> selectedObj;
    // The tile's sun body: a locked skin dims it with the eyes, so the face keeps its own
    // look (darkened eyes alone read as another skin's); may be unset.
    Ref<Image> bodyImage;
    // The padlock over a skin not owned yet, so that the state shows by more than the dimmed
    // face; may be unset.
    Ref<GameObject> lockMark;
    // How a skin not owned yet is shown: its own face, dimmed as a whole.
    static constexpr Color kLockedTint{0.55f, 0.55f, 0.62f, 1};
    bool locked = false;
    BUTTON_STATUS status = BUTTON_STATUS::UNENABLE;

    void Start() override;
    void Initialize();
    void Click();
    void ChangeStatus(BUTTON_STATUS st);
    void ChangeButtonBack(bool select);
    void Locked(bool isLocked) { locked = isLocked; }
    BUTTON_STATUS GetStatus() const { return status; }

    // The three eye layers of skin `number` ("character_NN_0" to "_2"); missing ones are empty.
    static std::vector<SpriteRef> EyeSprites(int number);

  private:
    void Tint(Color c);
};
