// The cleared stages: a snapshot of the stored list for the map and the next-stage step,
// and the one place that stores a newly cleared stage.
#pragma once

#include <functional>

#include "platform/storage/settings.h"
#include "progress/ClearStage.h"

class ClearStageController {
  public:
    // Reads the stored list and appends 0 in memory only, so the list always has a
    // maximum and stage 1 counts as following a cleared stage. Later saves do not change it.
    ClearStageController();

    ClearStage clearStages;

    // The stored list, without the in-memory 0; empty when nothing is stored. An unreadable
    // stored value is kept under a backup key and reads as empty.
    ClearStage LoadClearList();
    // Stores `stageNo` once, reading the stored list afresh in the same transaction as the
    // write, so a clear stored meanwhile by another copy of the game is kept; clearStages is
    // not updated. `onKept` runs once the stage is on disk (at once, or when a deferred write
    // lands; also when it was stored already).
    Settings::WriteResult SaveClearStage(int stageNo, std::function<void()> onKept = {});
};
