// Stage-select map.
#include "shell/HomeMaster.h"

#include <algorithm>

#include "ads/GoogleMobileAdManager.h"
#include "builder/CreateScriptable.h"
#include "platform/storage/settings.h"
#include "progress/ClearStageController.h"
#include "progress/Const.h"
#include "shell/PageButton.h"
#include "shell/StageSelector.h"
#include "stage/Stage.h"

SUNRISE_DEFINE_TYPE(HomeMaster, Behaviour,
                    .Field("stageSelector", &HomeMaster::stageSelector)
                        .Field("contentScrollRect", &HomeMaster::contentScrollRect)
                        .Field("bgContentScrollRect", &HomeMaster::bgContentScrollRect)
                        .Field("makestageContent", &HomeMaster::makestageContent)
                        .Field("worldNum", &HomeMaster::worldNum)
                        .Field("contents", &HomeMaster::contents)
                        .Field("bgContents", &HomeMaster::bgContents)
                        .Field("makeStage", &HomeMaster::makeStage)
                        .Method("InitializePosition", &HomeMaster::InitializePosition)
                        .Method("SavePosition", &HomeMaster::SavePosition)
                        .Method("WorldSelect", &HomeMaster::WorldSelect)
                        .Method("MakeStageButtons", &HomeMaster::MakeStageButtons))

void HomeMaster::Start() {
    if (makeStage) {
        MakeStageButtons();
    } else {
        if (!Settings::HasKey(Const::prefWorldNum) ||
            !Settings::HasKey(Const::prefStageSelectPosY)) {
            Settings::SetInt(Const::prefWorldNum, 1);
            Settings::SetFloat(Const::prefStageSelectPosY, 0.0f);
        }
        worldNum = Settings::GetInt(Const::prefWorldNum, 1);
        InitializePosition(false);
    }
    if (auto* ads = FindObjectOfType<GoogleMobileAdManager>()) ads->ShowBanner();
}

void HomeMaster::Update() {
    if (makeStage || !content || !bgContent) return;
    Transform& bg = bgContent->transform();
    Vector3 p = bg.localPosition();
    bg.SetLocalPosition({p.x, content->transform().localPosition().y, 0});
}

void HomeMaster::InitializePosition(bool positionReset) {
    // A stored page outside the map (a map with fewer pages than before) shows the first.
    if (worldNum < 1 || worldNum > static_cast<int32_t>(contents.size()) ||
        worldNum > static_cast<int32_t>(bgContents.size()))
        worldNum = 1;
    for (auto& c : contents)
        if (c) c->gameObject()->SetActive(false);
    for (auto& c : bgContents)
        if (c) c->gameObject()->SetActive(false);
    RectTransform* page = contents.empty() ? nullptr : contents[worldNum - 1].get();
    RectTransform* bgPage = bgContents.empty() ? nullptr : bgContents[worldNum - 1].get();
    if (!page || !bgPage) return;
    page->gameObject()->SetActive(true);
    bgPage->gameObject()->SetActive(true);
    content = page->gameObject();
    bgContent = bgPage->gameObject();
    float y = positionReset ? 0.0f : Settings::GetFloat(Const::prefStageSelectPosY, 0.0f);
    for (auto [view, c] :
         {std::pair{contentScrollRect.get(), page}, std::pair{bgContentScrollRect.get(), bgPage}}) {
        if (!view) continue;
        view->SetContent(c);
        view->SetVerticalNormalizedPosition(y);
    }
    // The page tab of the world shown carries its mark.
    auto tabs = FindObjectsOfType<PageButton>();
    for (size_t i = 0; i < tabs.size(); ++i)
        if (Transform* mark = tabs[i]->transform().Find("Current"))
            mark->gameObject()->SetActive(static_cast<int32_t>(i) + 1 == worldNum);
}

void HomeMaster::SavePosition() {
    float y = contentScrollRect ? contentScrollRect->verticalNormalizedPosition() : 0.0f;
    Settings::SetFloat(Const::prefStageSelectPosY, y);
    Settings::SetInt(Const::prefWorldNum, worldNum);
}

void HomeMaster::WorldSelect(int num) {
    worldNum = num;
    InitializePosition(true);
}

void HomeMaster::MakeStageButtons() {
    // Every shipped stage can be copied; imported stages follow them.
    int count = std::max(Stage::Count(), static_cast<int>(CreateScriptable::HighestSavedSlot()));
    ClearStageController clear;
    Transform* parent = makestageContent ? &makestageContent->transform() : nullptr;
    RectTransform* list =
        makestageContent ? makestageContent->GetComponent<RectTransform>() : nullptr;
    constexpr int kMostColumns = 5;
    for (int no = 1; no <= count; ++no) {
        GameObject* button = Instantiate(stageSelector, parent);
        if (!button) return;
        // No layout group: the buttons fill rows from the template's height down, as many
        // to a row as the list's width holds (at most five), the row centred in the list.
        if (auto* rt = button->GetComponent<RectTransform>()) {
            int i = no - 1;
            Vector2 step = rt->sizeDelta * 1.15f;
            float width = list ? list->size().x : 0.f;
            int columns = kMostColumns;
            float left = rt->anchoredPosition.x;
            if (width > rt->sizeDelta.x && step.x > 0) {
                columns = std::clamp(static_cast<int>((width - rt->sizeDelta.x) / step.x) + 1, 1,
                                     kMostColumns);
                left = (width - step.x * static_cast<float>(columns - 1)) / 2;
            }
            rt->SetAnchoredPosition(
                {left + step.x * static_cast<float>(i % columns),
                 rt->anchoredPosition.y - step.y * static_cast<float>(i / columns)});
            if (list) {
                float needed = step.y * static_cast<float>(i / columns + 1) + step.y * 0.5f;
                if (list->sizeDelta.y < needed) list->SetSizeDelta({list->sizeDelta.x, needed});
            }
        }
        if (auto* s = button->GetComponent<StageSelector>()) {
            s->makeStage = makeStage;
            s->SetStageNo(no, clear.clearStages.clearStageNos);
        }
    }
}
