// Stage maker proofs.
#include "share/ProofRecorder.h"

#include "builder/CreateScriptable.h"
#include "builder/GimmickCreator.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "play/GameMaster.h"
#include "share/StageProof.h"

SUNRISE_DEFINE_TYPE(ProofRecorder, Behaviour,
                    .Field("stateLabel", &ProofRecorder::stateLabel)
                        .Field("saveButton", &ProofRecorder::saveButton))

namespace {
Vector2 ScreenToWorld(Vector2 screen) {
    Camera* cam = Camera::main();
    if (!cam) return screen;
    Vector3 w = cam->ScreenToWorldPoint({screen.x, screen.y, 0});
    return {w.x, w.y};
}
}  // namespace

void ProofRecorder::Start() {
    gm_ = FindObjectOfType<GameMaster>();
    Restart();
    ShowState();
    // SAVE keeps the layout as it stands: a draft again when it has changed since the proof.
    if (saveButton)
        saveButton->AddListener([self = Ref<ProofRecorder>(this)] {
            if (self) self->ShowState();
        });
}

void ProofRecorder::Restart() {
    trial_ = Replay();
    frame_ = 0;
    layout_.reset();
    captureAt_ = kFirstCapture;
    kept_ = false;
    pressed_ = false;
}

void ProofRecorder::Capture() {
    Stage stage = CreateScriptable::Capture();
    // As SAVE keeps it: the devices come over from the record the layout was built from.
    int32_t no = GameMaster::stageNo;
    std::optional<Stage> source = CreateScriptable::LoadSaved(no);
    if (!source) source = Stage::Load(no);
    if (source) stage.devices = source->devices;
    layout_ = std::move(stage);
}

void ProofRecorder::Update() {
    // A shared stage's proof being checked is played, not tried: it keeps nothing.
    if (!gm_ || GimmickCreator::recordOnTrial) return;
    int status = static_cast<int>(gm_->status);
    // A reset puts the stage back to READY: the next trial starts from here.
    if (lastStatus_ > 0 && status == static_cast<int>(GameMaster::STATUS::READY)) Restart();
    lastStatus_ = status;
    ++frame_;

    const Input::Stroke& stroke = Input::stroke();
    auto add = [&](const char* type, Vector2 at) {
        ReplayEvent e;
        e.frame = frame_;
        e.type = type;
        e.pos = ScreenToWorld(at);
        e.world = true;
        trial_.Add(e);
    };
    // A press that began before the trial (the RESET tap) is not part of it.
    if (stroke.pressed) {
        // A quick tap is pressed and lifted in one frame: down and up where it was let go.
        add("down", stroke.held ? stroke.position : stroke.liftPosition);
        pressed_ = true;
    } else if (pressed_ && stroke.held &&
               (stroke.position.x != lastScreen_.x || stroke.position.y != lastScreen_.y)) {
        add("move", stroke.position);
    }
    if (stroke.ended) {
        if (pressed_) {
            if (stroke.lost) {
                ReplayEvent e;
                e.frame = frame_;
                e.type = "cancel";
                trial_.Add(e);
            } else {
                add("up", stroke.liftPosition);
            }
        }
        pressed_ = false;
        // A drag may have moved a gimmick; it stands where it was let go a frame later.
        captureAt_ = frame_ + 2;
    }
    lastScreen_ = stroke.position;

    if (gm_->status == GameMaster::STATUS::READY && captureAt_ > 0 && frame_ >= captureAt_ &&
        !stroke.held) {
        Capture();
        captureAt_ = 0;
    }
    if (gm_->status == GameMaster::STATUS::CLEARED && !kept_) KeepProof();
}

void ProofRecorder::KeepProof() {
    kept_ = true;
    if (!layout_) return;
    int32_t no = GameMaster::stageNo;
    std::string error;
    std::optional<StageProof> before = StageProof::Load(no, error);
    std::string name = before ? before->name : StageProof::DefaultName(no);
    error.clear();
    if (!StageProof::Keep(no, *layout_, trial_, name, error)) {
        Log::Error("made stage " + std::to_string(no) + ": cannot keep its proof: " + error);
        return;
    }
    Log::Info("StageProven");
    ShowState();
}

void ProofRecorder::ShowState() {
    if (stateLabel)
        stateLabel->text = StageProof::IsProven(GameMaster::stageNo) ? "PROVEN" : "DRAFT";
}
