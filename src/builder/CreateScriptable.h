// The stage maker's capture: turns the laid-out scene into a stage record (the goal, every
// gimmick and every wall) and keeps it as the player's own record of that stage number in
// the data directory, never over the shipped stages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "stage/Stage.h"

class GameMaster;

class CreateScriptable : public Behaviour {
    SUNRISE_TYPE(CreateScriptable)
  public:
    Ref<GameMaster> gm;

    void Awake() override;
    // Captures the scene, stores it as the made record of the stage being edited and logs
    // "StageSaved".
    void Create();

    // The record of the scene as it stands.
    static Stage Capture();
    // Where made records live: "<data dir>/made_stages/stageNNN.json".
    static std::string SavedPath(int32_t stageNo);
    // Written whole or not at all (a temporary file renamed over the old one).
    static bool Save(int32_t stageNo, const Stage& stage);
    // The made record of `stageNo`, or nothing when there is none or it cannot be read (an
    // unreadable file is reported and left as it is).
    static std::optional<Stage> LoadSaved(int32_t stageNo);
    // The highest stage number up to 999 with a made record (imported stages sit above the
    // shipped ones), 0 when there is none.
    static int32_t HighestSavedSlot();
};
