// The stage-select map: world pages of stage buttons on a vertical scroll view, with a
// background that scrolls along; in make-stage mode one button per stage record.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "shell/MapPosition.h"

class HomeMaster : public Behaviour, public MapPosition {
    SUNRISE_TYPE(HomeMaster)
  public:
    TemplateRef stageSelector;
    Ref<ScrollRect> contentScrollRect;
    Ref<ScrollRect> bgContentScrollRect;
    Ref<GameObject> makestageContent;
    int32_t worldNum = 1;
    Ref<GameObject> content;
    Ref<GameObject> bgContent;
    std::vector<Ref<RectTransform>> contents;
    std::vector<Ref<RectTransform>> bgContents;
    bool makeStage = false;

    void Start() override;
    void Update() override;

    void InitializePosition(bool positionReset);
    void SavePosition() override;
    void WorldSelect(int num);
    void MakeStageButtons();
};
