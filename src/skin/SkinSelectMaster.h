// The skin screen: the candle total, the preview of the selected skin, the lock over the
// roulette button, and the 50-candle roulette that unlocks a random skin of the page.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui.h"
#include "skin/SkinPreview.h"
#include "stage/PlayedStage.h"

class SkinScrollController;
class SkinSelectButton;

class SkinSelectMaster : public Behaviour, public SkinPreview {
    SUNRISE_TYPE(SkinSelectMaster)
  public:
    Ref<SkinScrollController> ssc;
    Ref<GameObject> content;
    Ref<Text> priceText;
    Ref<Text> candleCountText;
    Ref<GameObject> lockPanel;
    int32_t skinPrice = 50;
    bool btnEnabled = true;
    int32_t nowPageNo = -1;
    std::vector<Ref<SkinSelectButton>> selectedGroupButtons;
    std::vector<Ref<SkinSelectButton>> lockedButtons;
    bool playRoullet = false;

    static constexpr int kSpinSteps = 10;
    static constexpr float kStepSeconds = 0.1f;

    void Awake() override;
    void Start() override;
    void Update() override;

    void GetSkin();
    void DispCandleText();
    void SetPreview(int preview) override;
    void GetLockedButtons();
    Routine Roulette();

    // The roulette's next highlight among `count` locked skins after `current`: a uniform
    // draw, moved off the current one (to 0, or to the last one when the current is 0).
    static int NextIndex(int current, int count);

  private:
    // The label follows the candle count the stage changes (a reward, this screen's buy).
    PlayedStage::Subscription candlesChanged_;
};
