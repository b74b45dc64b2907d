// Stage capture.
#include "builder/CreateScriptable.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "builder/GimmickCreator.h"
#include "gimmick/BoundWallController.h"
#include "gimmick/BreakWallController.h"
#include "gimmick/CandleController.h"
#include "gimmick/ChaseEnemyController.h"
#include "gimmick/DontMoveController.h"
#include "gimmick/FireController.h"
#include "gimmick/InhaleEnemyController.h"
#include "gimmick/JumpEnemyController.h"
#include "gimmick/MoveObjectController.h"
#include "gimmick/RockController.h"
#include "gimmick/WallController.h"
#include "gimmick/medamaController.h"
#include "platform/core/app.h"
#include "platform/core/log.h"
#include "platform/core/number_format.h"
#include "platform/core/scene.h"
#include "platform/render/graphics.h"
#include "platform/storage/data_file.h"
#include "play/GameMaster.h"
#include "play/GoalController.h"
#include "stage/PlayedStage.h"

SUNRISE_DEFINE_TYPE(CreateScriptable, Behaviour, .Method("Create", &CreateScriptable::Create))

namespace {
Vector2 WorldXY(const Transform& t) {
    Vector3 p = t.position();
    return {p.x, p.y};
}

// How a gimmick's class is captured (not its `type`): which values it keeps.
GimmickInfo CaptureGimmick(MoveObjectController& g) {
    Transform& t = g.transform();
    GimmickInfo info;
    info.type = g.type;
    info.pos = WorldXY(t);
    info.rotateZ = t.localEulerAngles().z;
    info.moveSpeedX = g.speedX;
    info.moveSpeedY = g.speedY;
    info.moveX = g.moveX;
    info.moveY = g.moveY;
    info.size = t.localScale();
    auto still = [&] { info.moveSpeedX = info.moveSpeedY = 0; };
    if (g.Type().name == "CheckpointController") {  // keeps no turn
        info.rotateZ = 0;
    } else if (dynamic_cast<BreakWallController*>(&g)) {
    } else if (auto* bound = dynamic_cast<BoundWallController*>(&g)) {
        still();
        info.objParams = {bound->BoundShapePattern};
    } else if (auto* rock = dynamic_cast<RockController*>(&g)) {
        still();
        info.objParams = {rock->RockPattern, rock->RotateSpeed};
    } else if (dynamic_cast<FireController*>(&g) || dynamic_cast<medamaController*>(&g) ||
               dynamic_cast<CandleController*>(&g) || dynamic_cast<JumpEnemyController*>(&g) ||
               dynamic_cast<ChaseEnemyController*>(&g) ||
               dynamic_cast<InhaleEnemyController*>(&g)) {
        still();
    } else if (dynamic_cast<DontMoveController*>(&g)) {
        // A plain block is placed by its holder; its size is its sprite's.
        const Transform& holder = t.parent() ? *t.parent() : t;
        info.pos = WorldXY(holder);
        info.rotateZ = holder.localEulerAngles().z;
        info.size = holder.localScale();
        info.moveSpeedX = info.moveSpeedY = info.moveX = info.moveY = 0;
        Vector2 size{0, 0};
        if (auto* sr = g.gameObject()->GetComponent<SpriteRenderer>()) size = sr->size;
        info.objParams = {size.x, size.y};
    } else {
        info.objParams = {static_cast<float>(g.pattern)};
    }
    return info;
}
}  // namespace

void CreateScriptable::Awake() { gm = FindObjectOfType<GameMaster>(); }

Stage CreateScriptable::Capture() {
    Stage stage;
    if (auto* goal = FindObjectOfType<GoalController>()) {
        Transform& t = goal->transform();
        stage.goal = GoalInfo(WorldXY(t), t.localScale(), t.localEulerAngles().z);
    }
    for (auto* g : FindObjectsOfType<MoveObjectController>()) {
        // Windmills, swings, cannons and hints are placed by the record's device list, not by
        // a gimmick kind: a gimmick entry would rebuild them as something else.
        const std::string& kind = g->Type().name;
        if (kind == "WindmillController" || kind == "SwingController" ||
            kind == "CannonController" || g->gameObject()->name == "DragHint")
            continue;
        stage.gimmicks.push_back(CaptureGimmick(*g));
    }
    for (auto* w : FindObjectsOfType<WallController>()) {
        Transform& t = w->transform();
        Vector3 e = t.localEulerAngles();
        stage.walls.push_back(
            WallInfo(WorldXY(t), e.y, e.z, t.localScale(), {w->WallSide, w->WallPattern}));
    }
    return stage;
}

void CreateScriptable::Create() {
    // A shared stage whose proof is being checked is played, not made: SAVE keeps nothing.
    if (GimmickCreator::recordOnTrial) return;
    Stage stage = Capture();
    int32_t no = PlayedStage::Current().stageNo;
    // The devices come over from the record the layout was built from (a capture holds
    // only the goal, the gimmicks and the walls).
    std::optional<Stage> source = LoadSaved(no);
    if (!source) source = Stage::Load(no);
    if (source) stage.devices = source->devices;
    if (Save(no, stage))
        Log::Info("made stage " + std::to_string(no) + " kept at " + SavedPath(no));
    Log::Info("StageSaved");
}

std::string CreateScriptable::SavedPath(int32_t stageNo) {
    const std::string& dir = Application::dataDir();
    return (dir.empty() ? std::string(".") : dir) + "/made_stages/stage" +
           Format::ZeroPadded(stageNo, 3) + ".json";
}

bool CreateScriptable::Save(int32_t stageNo, const Stage& stage) {
    std::string path = SavedPath(stageNo), error;
    std::string dir = std::filesystem::path(path).parent_path().string();
    if (!DataFile::PlainDirectory(dir, error, true) ||
        !DataFile::Replace(path, stage.ToJson() + "\n", error)) {
        Log::Error("made stage " + std::to_string(stageNo) + ": cannot keep it: " + error);
        return false;
    }
    return true;
}

std::optional<Stage> CreateScriptable::LoadSaved(int32_t stageNo) {
    std::string path = SavedPath(stageNo), error;
    std::string dir = std::filesystem::path(path).parent_path().string();
    std::optional<std::string> text;
    if (DataFile::PlainDirectory(dir, error, false)) text = DataFile::Read(path, error);
    if (!error.empty()) Log::Error("made stage " + std::to_string(stageNo) + ": " + error);
    if (!text) return std::nullopt;
    bool ok = false;
    Stage stage = Stage::Parse(*text, path, &ok);
    if (!ok) return std::nullopt;  // Parse has said what is wrong
    return stage;
}

int32_t CreateScriptable::HighestSavedSlot() {
    std::string dir = std::filesystem::path(SavedPath(1)).parent_path().string(), error;
    if (!DataFile::PlainDirectory(dir, error, false)) return 0;
    int32_t highest = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(dir, ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        // "stageNNN.json" only: not the proofs, previews or temporary files beside them.
        std::string name = it->path().filename().string();
        if (name.size() < 10 || name.rfind("stage", 0) != 0 || !name.ends_with(".json")) continue;
        std::string digits = name.substr(5, name.size() - 10);
        // Three digits at most: the page shows a button for every number up to the highest.
        if (digits.empty() || digits.size() > 3 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            continue;
        highest = std::max(highest, static_cast<int32_t>(std::stoi(digits)));
    }
    return highest;
}
