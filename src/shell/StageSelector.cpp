// Stage button.
#include "shell/StageSelector.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/storage/settings.h"
#include "progress/ClearStageController.h"
#include "progress/Const.h"
#include "shell/MapPosition.h"
#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(StageSelector, Behaviour,
                    .Field("stageType", &StageSelector::stageType)
                        .Field("stageNo", &StageSelector::stageNo)
                        .Field("stageName", &StageSelector::stageName)
                        .Field("stageNoTxt", &StageSelector::stageNoTxt)
                        .Field("stageNoTxts", &StageSelector::stageNoTxts)
                        .Field("releasePanel", &StageSelector::releasePanel)
                        .Field("lockPanel", &StageSelector::lockPanel)
                        .Field("clearedPanel", &StageSelector::clearedPanel)
                        .Field("selectedObj", &StageSelector::selectedObj)
                        .Field("clearedMark", &StageSelector::clearedMark)
                        .Field("makeStage", &StageSelector::makeStage)
                        .Method("Select", &StageSelector::Select))

namespace {
constexpr Color kBlack{0, 0, 0, 1};

void Show(const Ref<GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}
}  // namespace

void StageSelector::Start() {
    if (makeStage) {
        if (stageNoTxt) stageNoTxt->color = kBlack;
        return;
    }
    ClearStageController clear;
    SetStageNo(stageNo, clear.clearStages.clearStageNos);
}

void StageSelector::SetStageNo(int no, const std::vector<int32_t>& clearStages) {
    stageNo = no;
    bool cleared = std::find(clearStages.begin(), clearStages.end(), no) != clearStages.end();
    bool open = clearStages.empty()
                    ? no <= 1
                    : *std::max_element(clearStages.begin(), clearStages.end()) >= no - 1;
    Button* button = gameObject()->GetComponent<Button>();
    auto setPlayable = [&](bool playable, Color color) {
        Show(releasePanel, playable);
        Show(lockPanel, !playable);
        if (button) button->interactable = playable;
        if (playable && stageNoTxt) stageNoTxt->color = color;
    };
    if (cleared || makeStage) {
        if (stageType == STAGE_TYPE::BOSS) {
            if (stageNoTxt) stageNoTxt->color = Color::White();
        } else {
            setPlayable(true, Color::White());
            if (stageType == STAGE_TYPE::CANDLE) {
                // A candle, once lit, stays lit: the stage cannot be started again from here.
                if (button) button->SetEnabled(false);
                Show(clearedPanel, true);
            }
        }
    } else if (open) {
        if (stageType == STAGE_TYPE::BOSS) {
            if (stageNoTxt) stageNoTxt->color = kBlack;
        } else {
            setPlayable(true, kBlack);
            if (stageType == STAGE_TYPE::CANDLE) Show(clearedPanel, false);
        }
    } else {
        if (stageType == STAGE_TYPE::BOSS) {
            gameObject()->SetActive(false);
        } else {
            setPlayable(false, kBlack);
            if (stageType == STAGE_TYPE::CANDLE) Show(clearedPanel, false);
        }
    }
    Show(clearedMark, cleared && !makeStage && stageType != STAGE_TYPE::CANDLE);
    if (stageNoTxt) stageNoTxt->text = makeStage ? std::to_string(stageNo) : stageName;
    if (makeStage) return;
    for (auto& t : stageNoTxts)
        if (t) t->text = std::to_string(stageNo);
    Show(selectedObj, Settings::HasKey(Const::prefPlayedStage) &&
                          Settings::GetInt(Const::prefPlayedStage) == stageNo);
}

void StageSelector::Select() {
    if (makeStage) {
        SceneManager::LoadScene("makeStage");
    } else {
        if (auto* map = FindObjectOfType<MapPosition>()) map->SavePosition();
        SceneManager::LoadScene("main");
    }
    PlayedStage::Current().stageNo = stageNo;
    PlayedStage::Current().createStage = true;
}
