// The stage controller: holds the stage status while its scene lives (lending it to the
// stage being played, PlayedStage), prepares the stage when the scene starts, starts the run
// and closes it with the clear or the failure panel, announcing each moment to the stage
// being played.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui.h"
#include "stage/PlayedStage.h"

class LifeController;

class GameMaster : public Behaviour {
    SUNRISE_TYPE(GameMaster)
  public:
    using STATUS = StageStatus;
    using MODE = StageMode;
    // Why a run failed, for the failure card.
    enum class FAIL_CAUSE : int32_t {
        FELL = 0,       // the sun fell out of the stage
        BOMB = 1,       // a bomb's blast burst it
        SCISSORS = 2,   // it fell after scissors cut a rope on its way
        ENEMY = 3,      // a night spirit caught it
        BOMB_LOST = 4,  // a bomb fell out or was caught
    };

    MODE mode = MODE::SNAP_DRAW;
    // `GameMaster::createStage` and `GameMaster::stageNo` read and write the stage being
    // played (PlayedStage), which keeps them across scene loads.
    struct CreateStageOfPlayedStage {
        operator bool() const { return PlayedStage::Current().createStage; }
        const CreateStageOfPlayedStage& operator=(bool on) const {
            PlayedStage::Current().createStage = on;
            return *this;
        }
    };
    struct StageNoOfPlayedStage {
        operator int32_t() const { return PlayedStage::Current().stageNo; }
        const StageNoOfPlayedStage& operator=(int32_t no) const {
            PlayedStage::Current().stageNo = no;
            return *this;
        }
        const StageNoOfPlayedStage& operator++() const {
            ++PlayedStage::Current().stageNo;
            return *this;
        }
    };
    static constexpr CreateStageOfPlayedStage createStage{};
    Ref<GameObject> startPanel;
    Ref<GameObject> clearPanel;
    Ref<GameObject> failedPanel;
    Ref<GameObject> TouchGuardPanel;
    static constexpr StageNoOfPlayedStage stageNo{};
    std::vector<Ref<Text>> stageNoTxts;
    Ref<Text> NextstageNoTxt;
    Ref<Text> candleCountText;
    bool isPlayFailSe = false;
    bool makeStage = false;
    // The bomb-count display of the scene, if it has one.
    Ref<LifeController> lc;
    int32_t bombNum = 3;
    STATUS status = STATUS::READY;
    // The cause of the run's first failure; kept until the run fails again.
    FAIL_CAUSE failCause = FAIL_CAUSE::FELL;

    GameMaster();
    ~GameMaster() override;
    void Awake() override;
    void Start() override;
    void Update() override;

    void GameStart();
    void Initialize();
    // Shows the start panel, or lets its card ease out and then hides it.
    void ShowStartPanel(bool shown);
    void TaiyoDead();
    Routine Clear();
    void GameOver();
    // The run is lost: FAILED at once, whatever ended it, with the first cause kept.
    void Fail(FAIL_CAUSE cause);
    void PlusCandle(int32_t count);

    Routine Ready();
    Routine SetBombUI();
    Routine BallInitialize();
    Routine Failed();
};
