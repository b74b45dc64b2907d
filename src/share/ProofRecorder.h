// The stage maker's proof: every trial's input is recorded (world-space pointer events from
// the trial's first frame, the layout as it stood when TRY was pressed); when a trial clears
// the stage, that layout is kept as the made record with the input beside it as its proof
// (StageProof), and the stage is proven: it can be shared. A layout saved with SAVE after a
// change is a draft again until a trial clears it.
#pragma once

#include <optional>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/core/replay.h"
#include "platform/core/scene.h"
#include "platform/ui/ui.h"
#include "stage/Stage.h"

class GameMaster;

class ProofRecorder : public Behaviour {
    SUNRISE_TYPE(ProofRecorder)
  public:
    // Shows "PROVEN" or "DRAFT" for the made stage as it is saved.
    Ref<Text> stateLabel;
    // SAVE: the label is brought up to date after each save.
    Ref<Button> saveButton;

    void Start() override;
    void Update() override;

    // The input of the trial under way (since the scene's first frame or the last reset).
    const Replay& trial() const { return trial_; }
    // Brings the label up to date with the files.
    void ShowState();

  private:
    void Restart();
    void Capture();
    void KeepProof();

    Ref<GameMaster> gm_;
    Replay trial_;
    long frame_ = 0;
    // The built gimmicks start (and take their design numbers from their names) in the
    // frame after the build: the layout is read from the third frame on.
    static constexpr long kFirstCapture = 3;
    std::optional<Stage> layout_;     // the layout while READY, read after the last release
    long captureAt_ = kFirstCapture;  // the frame to read it in; 0 when read
    bool kept_ = false;
    bool pressed_ = false;
    int lastStatus_ = -1;
    Vector2 lastScreen_{};
};
