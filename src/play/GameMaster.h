// The stage controller: owns the stage status, prepares the stage when the scene starts,
// starts the run and closes it with the clear or the failure panel.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/ui/ui.h"

class LifeController;

class GameMaster : public Behaviour {
    SUNRISE_TYPE(GameMaster)
  public:
    enum class STATUS : int32_t {
        READY = 0,
        START = 1,
        FINISHED = 2,
        CLEARED = 3,
        FAILED = 4,
        PAUSE = 5
    };
    enum class MODE : int32_t {
        SNAP_DRAW = 0,
        SNAP_DRAW_NOTDESTROYED = 1,
        SNAP_DRAW_ALWAYSCOLLISION = 2,
        FREE_DRAW = 3
    };
    // Why a run failed, for the failure card.
    enum class FAIL_CAUSE : int32_t {
        FELL = 0,       // the sun fell out of the stage
        BOMB = 1,       // a bomb's blast burst it
        SCISSORS = 2,   // it fell after scissors cut a rope on its way
        ENEMY = 3,      // a night spirit caught it
        BOMB_LOST = 4,  // a bomb fell out or was caught
    };

    MODE mode = MODE::SNAP_DRAW;
    // Build the stage from its record when the stage scene starts; set by the app start and
    // the stage-select map, kept across scene loads.
    static bool createStage;
    Ref<GameObject> startPanel;
    Ref<GameObject> clearPanel;
    Ref<GameObject> failedPanel;
    Ref<GameObject> TouchGuardPanel;
    // Number of the stage being played; kept across scene loads.
    static int32_t stageNo;
    std::vector<Ref<Text>> stageNoTxts;
    Ref<Text> NextstageNoTxt;
    Ref<Text> candleCountText;
    bool isPlayFailSe = false;
    bool makeStage = false;
    // The bomb-count display of the scene, if it has one.
    Ref<LifeController> lc;
    int32_t bombNum = 3;
    // Candles lit in this visit of the stage (restarts included): the clear card shows them.
    int32_t candlesLit = 0;
    STATUS status = STATUS::READY;
    // The cause of the run's first failure; kept until the run fails again.
    FAIL_CAUSE failCause = FAIL_CAUSE::FELL;
    // Ropes cut by scissors so far in this scene, so a fall can tell it was theirs.
    int32_t scissorsCuts = 0;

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
