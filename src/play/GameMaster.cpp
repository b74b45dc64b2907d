// Stage controller.
#include "play/GameMaster.h"

#include <string>

#include "feedback/BGMManager.h"
#include "feedback/SeManager.h"
#include "gimmick/MoveObjectController.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/storage/settings.h"
#include "play/GoalController.h"
#include "play/LifeController.h"
#include "play/PopIn.h"
#include "progress/CandleManager.h"
#include "progress/ClearStageController.h"
#include "progress/Const.h"
#include "rope/RopeController.h"
#include "stage/StageBuilder.h"

SUNRISE_DEFINE_TYPE(GameMaster, Behaviour,
                    .Field("mode", &GameMaster::mode)
                        .Field("startPanel", &GameMaster::startPanel)
                        .Field("clearPanel", &GameMaster::clearPanel)
                        .Field("failedPanel", &GameMaster::failedPanel)
                        .Field("TouchGuardPanel", &GameMaster::TouchGuardPanel)
                        .Field("stageNoTxts", &GameMaster::stageNoTxts)
                        .Field("NextstageNoTxt", &GameMaster::NextstageNoTxt)
                        .Field("candleCountText", &GameMaster::candleCountText)
                        .Field("isPlayFailSe", &GameMaster::isPlayFailSe)
                        .Field("makeStage", &GameMaster::makeStage)
                        .Field("bombNum", &GameMaster::bombNum)
                        .Field("status", &GameMaster::status)
                        .Field("failCause", &GameMaster::failCause)
                        .Method("GameStart", &GameMaster::GameStart)
                        .Method("Initialize", &GameMaster::Initialize)
                        .Method("TaiyoDead", &GameMaster::TaiyoDead)
                        .Method("GameOver", &GameMaster::GameOver)
                        .Method("PlusCandle", &GameMaster::PlusCandle)
                        .Method("SetBombUI", &GameMaster::SetBombUI))

namespace {
void Show(const Ref<GameObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
}
bool IsShown(const Ref<GameObject>& panel) { return panel && panel->activeSelf(); }
}  // namespace

void GameMaster::ShowStartPanel(bool shown) {
    if (!startPanel) return;
    auto cards = startPanel->GetComponentsInChildren<PopIn>();
    if (shown) {
        for (auto* card : cards) card->Stay();
        startPanel->SetActive(true);
        return;
    }
    if (cards.empty() || !startPanel->activeInHierarchy()) {
        startPanel->SetActive(false);
        return;
    }
    for (auto* card : cards) card->Leave(startPanel.get());
}

// Lent from construction, before the scene's other objects wake, so that every behaviour of
// the scene finds the stage's status and mode from its own Awake on.
GameMaster::GameMaster() {
    if (World::HasCurrent()) PlayedStage::Current().Attach(&status, &mode);
}

GameMaster::~GameMaster() {
    if (World::HasCurrent()) PlayedStage::Current().Detach(&status);
}

void GameMaster::Awake() {
    // Stored while the scene loads: the write waits for the disk, which a first frame must not.
    if (createStage) Settings::SetInt(Const::prefPlayedStage, stageNo);
}

void GameMaster::Start() {
    if (auto* bgm = FindObjectOfType<BGMManager>()) {
        bgm->StopBGM();
        bgm->playWindBGM();
    }
    if (createStage) {
        Log::Info("stage : " + std::to_string(stageNo));
        auto* creator = gameObject()->GetComponent<StageBuilder>();
        // No record: the builder has already sent the player away from this stage.
        if (creator && !creator->CreateGimmick(stageNo)) return;
    }
    // No rope anchor survives the start of a stage.
    for (auto* anchor : FindObjectsOfType<RopeController>()) Destroy(anchor->gameObject());
    for (auto& t : stageNoTxts)
        if (t) t->text = std::to_string(stageNo);
    if (NextstageNoTxt) NextstageNoTxt->text = std::to_string(stageNo + 1);
    lc = Ref<LifeController>(FindObjectOfType<LifeController>());
    if (lc) lc->ShowThrowersBombs();
    CandleManager::GetCandleCount();  // the label's cache starts from the stored count
    // The ad manager takes the banner off the play area; it comes back with the panels.
    PlayedStage::Current().Announce(StageMoment::Started);
    ShowStartPanel(true);
    Show(clearPanel, false);
    Show(failedPanel, false);
    Show(TouchGuardPanel, false);
}

void GameMaster::Update() {
    // Every change of the count goes through CandleManager, which keeps its cache current.
    if (candleCountText) candleCountText->text = std::to_string(CandleManager::CandleCount);
}

void GameMaster::GameStart() {
    ShowStartPanel(false);
    status = STATUS::START;
    for (auto* gimmick : FindObjectsOfType<MoveObjectController>()) gimmick->SetStart();
    // The stage maker's retry keeps what this trial run starts from.
    PlayedStage::Current().Announce(StageMoment::RunStarted);
}

void GameMaster::Initialize() {
    for (auto* gimmick : FindObjectsOfType<MoveObjectController>()) gimmick->Initialize();
    StartRoutine(BallInitialize());
    if (IsShown(failedPanel)) {
        Show(failedPanel, false);
        PlayedStage::Current().Announce(StageMoment::Restarted);
    }
    if (auto* goal = FindObjectOfType<GoalController>()) goal->ChangeSprite(true);
    StartRoutine(Ready());
}

void GameMaster::TaiyoDead() { StartRoutine(Failed()); }

void GameMaster::Fail(FAIL_CAUSE cause) {
    if (status != STATUS::FAILED) failCause = cause;
    status = STATUS::FAILED;
}

void GameMaster::GameOver() {
    if (isPlayFailSe) return;
    if (auto* se = FindObjectOfType<SeManager>()) se->playFail();
    isPlayFailSe = true;
}

void GameMaster::PlusCandle(int32_t count) {
    CandleManager::PlusCandleCount(count);
    CandleManager::SaveCandleCount();
    int32_t now = CandleManager::GetCandleCount();
    if (candleCountText) candleCountText->text = std::to_string(now);
    PlayedStage::Current().Announce(StageMoment::CandlesChanged);
}

Routine GameMaster::Ready() {
    co_await Wait(1.2f);
    GameStart();
}

Routine GameMaster::SetBombUI() {
    co_await Wait(1.0f);
    if (lc) lc->SetBombUI(bombNum);
    Initialize();
}

Routine GameMaster::BallInitialize() {
    co_await Wait(1.0f);
    isPlayFailSe = false;
}

Routine GameMaster::Failed() {
    co_await Wait(1.0f);
    Show(failedPanel, true);
    Show(startPanel, false);
    Show(TouchGuardPanel, false);
    PlayedStage::Current().Announce(StageMoment::Failed);
}

Routine GameMaster::Clear() {
    // The clear is reported once the store has kept it: a clear that could not be saved
    // (a full disk) is reported when a later save point saves it, or never.
    const int32_t no = stageNo;
    ClearStageController().SaveClearStage(no, [no] {
        if (World::HasCurrent()) PlayedStage::Current().Announce(StageMoment::Cleared, no);
    });
    co_await Wait(2.0f);
    Show(startPanel, false);
    Show(TouchGuardPanel, false);
    Show(clearPanel, true);
    PlayedStage::Current().Announce(StageMoment::ClearShown);
}
