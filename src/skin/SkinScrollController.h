// The skin screen's pages: a horizontal scroll view that snaps to whole pages when the
// pointer is released, with a row of dots marking the current page.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"

class SkinScrollController : public Behaviour {
    SUNRISE_TYPE(SkinScrollController)
  public:
    Ref<RectTransform> contents;
    Ref<GameObject> pageArea;
    TemplateRef pageObj;
    std::vector<Ref<Image>> pageObjs;
    float groupWidth = 250;
    int32_t groupCount = 0;
    int32_t pageNo = 0;
    bool autoScrolling = false;
    Vector2 targetPosition;
    Color offColor{85 / 255.0f, 106 / 255.0f, 109 / 255.0f, 1};

    void Start() override;
    void Update() override;

    void Initialize();
    void SetPage();
    void ChangePositionObj();
    int32_t GetNowPage() const { return pageNo; }
    void LockScroll(bool isLocked);

    // The page a release at content x snaps to: nearest to -x / groupWidth, halves to the
    // even page, within the pages there are.
    static int32_t SnapPage(float x, float groupWidth, int32_t groupCount);

  private:
    ScrollRect* View();
};
