// Skin pages.
#include "skin/SkinScrollController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/input.h"
#include "platform/core/time.h"
#include "platform/storage/settings.h"
#include "progress/Const.h"
#include "skin/SkinSelectButton.h"

SUNRISE_DEFINE_TYPE(SkinScrollController, Behaviour,
                    .Field("contents", &SkinScrollController::contents)
                        .Field("pageArea", &SkinScrollController::pageArea)
                        .Field("pageObj", &SkinScrollController::pageObj)
                        .Field("groupWidth", &SkinScrollController::groupWidth)
                        .Field("offColor", &SkinScrollController::offColor)
                        .Method("SetPage", &SkinScrollController::SetPage)
                        .Method("LockScroll", &SkinScrollController::LockScroll))

int32_t SkinScrollController::SnapPage(float x, float width, int32_t count) {
    // nearbyint rounds halves to even in the default rounding mode.
    auto page = static_cast<int32_t>(std::nearbyint(-static_cast<double>(x) / width));
    return std::clamp(page, 0, std::max(0, count - 1));
}

ScrollRect* SkinScrollController::View() { return gameObject()->GetComponent<ScrollRect>(); }

void SkinScrollController::Start() { Initialize(); }

void SkinScrollController::Initialize() {
    if (!contents) return;
    Transform& pages = contents->transform();
    groupCount = pages.childCount();
    pageObjs.clear();
    for (int i = 0; i < groupCount; ++i) {
        GameObject* dot = pageArea ? Instantiate(pageObj, &pageArea->transform()) : nullptr;
        if (!dot) continue;
        // No layout group: the dots sit side by side, centred on the page area.
        if (auto* rt = dot->GetComponent<RectTransform>()) {
            float step = rt->sizeDelta.x * 1.8f;
            rt->SetAnchoredPosition(rt->anchoredPosition +
                                    Vector2{(i - (groupCount - 1) * 0.5f) * step, 0});
        }
        pageObjs.push_back(dot->GetComponent<Image>());
    }
    std::string selected = Settings::GetString(Const::prefSelectSkin);
    pageNo = 0;
    for (int i = 0; i < groupCount; ++i)
        for (auto* b :
             pages.GetChild(i)->gameObject()->GetComponentsInChildren<SkinSelectButton>(true))
            if (b->skinName == selected) pageNo = i;
    SetPage();
}

void SkinScrollController::SetPage() {
    if (!contents) return;
    Vector2 p = contents->anchoredPosition;
    contents->SetAnchoredPosition({-groupWidth * pageNo, p.y});
    targetPosition = contents->anchoredPosition;
    autoScrolling = false;
    ChangePositionObj();
    if (auto* view = View()) view->StopMovement();
}

void SkinScrollController::ChangePositionObj() {
    for (size_t i = 0; i < pageObjs.size(); ++i)
        if (pageObjs[i])
            pageObjs[i]->color = static_cast<int32_t>(i) == pageNo ? Color::White() : offColor;
}

void SkinScrollController::LockScroll(bool isLocked) {
    if (auto* view = View()) view->SetDraggable(!isLocked);
}

void SkinScrollController::Update() {
    if (!contents) return;
    const Input::Stroke& stroke = Input::stroke();
    if (stroke.held) autoScrolling = false;
    if (stroke.ended) {  // lifted or lost: either way the pages snap
        Vector2 p = contents->anchoredPosition;
        if (std::fmod(p.x, groupWidth) != 0) {
            autoScrolling = true;
            pageNo = SnapPage(p.x, groupWidth, groupCount);
            targetPosition = {-groupWidth * pageNo, p.y};
            if (auto* view = View()) view->StopMovement();
        }
    }
    if (!autoScrolling) return;
    Vector2 p = contents->anchoredPosition;
    float t = std::min(1.0f, Time::deltaTime() * 15);
    Vector2 next = p + (targetPosition - p) * t;
    if (std::fabs(targetPosition.x - next.x) < 0.3f) {
        next = targetPosition;
        autoScrolling = false;
        contents->SetAnchoredPosition(next);
        ChangePositionObj();
        if (auto* view = View()) view->StopMovement();
        return;
    }
    contents->SetAnchoredPosition(next);
}
