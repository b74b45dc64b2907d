// Stage editor edits.
#include "share/StageEdits.h"

#include <algorithm>
#include <cmath>

#include "share/SharedStage.h"

namespace {
// Where the maker's scene places its goal when the record names none.
constexpr Vector2 kSceneGoal{0, 5.2f};
const char* const kThrower = "Yokai/Thrower";

float ClampScale(float v) {
    float sign = v < 0 ? -1.f : 1.f;
    return sign * std::clamp(std::fabs(v), SharedStage::kMinScale, SharedStage::kMaxScale);
}
}  // namespace

StageEdits::StageEdits(Stage stage) : stage_(std::move(stage)) {
    if (!stage_.goal) stage_.goal = GoalInfo(kSceneGoal, {1, 1, 1}, 0);
}

bool StageEdits::Exists(Entry e) const {
    switch (e.kind) {
        case Kind::Goal:
            return e.index == 0;
        case Kind::Gimmick:
            return e.index < stage_.gimmicks.size();
        case Kind::Wall:
            return e.index < stage_.walls.size();
        case Kind::Device:
            return e.index < stage_.devices.size();
    }
    return false;
}

bool StageEdits::IsRequired(Entry e) const {
    return e.kind == Kind::Goal || (e.kind == Kind::Device && Exists(e) &&
                                    stage_.devices[e.index].templatePath == kThrower);
}

Vector2* StageEdits::PosOf(Entry e) {
    if (!Exists(e)) return nullptr;
    switch (e.kind) {
        case Kind::Goal:
            return &stage_.goal->pos;
        case Kind::Gimmick:
            return &stage_.gimmicks[e.index].pos;
        case Kind::Wall:
            return &stage_.walls[e.index].pos;
        case Kind::Device:
            return &stage_.devices[e.index].pos;
    }
    return nullptr;
}

Vector3* StageEdits::ScaleOf(Entry e) {
    if (!Exists(e)) return nullptr;
    switch (e.kind) {
        case Kind::Goal:
            return &stage_.goal->scale;
        case Kind::Gimmick:
            return &stage_.gimmicks[e.index].size;
        case Kind::Wall:
            return &stage_.walls[e.index].size;
        case Kind::Device:
            return &stage_.devices[e.index].size;
    }
    return nullptr;
}

float* StageEdits::TurnOf(Entry e) {
    if (!Exists(e)) return nullptr;
    switch (e.kind) {
        case Kind::Goal:
            return &stage_.goal->rotateZ;
        case Kind::Gimmick:
            return &stage_.gimmicks[e.index].rotateZ;
        case Kind::Wall:
            return &stage_.walls[e.index].rotateZ;
        case Kind::Device:
            return &stage_.devices[e.index].rotateZ;
    }
    return nullptr;
}

Vector2 StageEdits::Snapped(Vector2 p) const {
    if (snap) p = {std::round(p.x / kGrid) * kGrid, std::round(p.y / kGrid) * kGrid};
    return {std::clamp(p.x, -SharedStage::kMaxX, SharedStage::kMaxX),
            std::clamp(p.y, SharedStage::kMinY, SharedStage::kMaxY)};
}

void StageEdits::Remember() {
    undo_.push_back(stage_);
    if (undo_.size() > kMaxUndo) undo_.erase(undo_.begin());
    redo_.clear();
    dragging_.reset();
}

bool StageEdits::Place(const GimmickInfo& gimmick) {
    if (stage_.gimmicks.size() >= SharedStage::kMaxGimmicks) return false;
    Remember();
    stage_.gimmicks.push_back(gimmick);
    stage_.gimmicks.back().pos = Snapped(gimmick.pos);
    return true;
}

bool StageEdits::Place(const WallInfo& wall) {
    if (stage_.walls.size() >= SharedStage::kMaxWalls) return false;
    Remember();
    stage_.walls.push_back(wall);
    stage_.walls.back().pos = Snapped(wall.pos);
    return true;
}

bool StageEdits::Place(const DeviceInfo& device) {
    if (stage_.devices.size() >= SharedStage::kMaxDevices) return false;
    Remember();
    stage_.devices.push_back(device);
    stage_.devices.back().pos = Snapped(device.pos);
    return true;
}

bool StageEdits::Move(Entry e, Vector2 to, bool dragging) {
    if (!PosOf(e)) return false;
    bool joins = dragging && dragging_ && *dragging_ == e && !undo_.empty();
    if (!joins) Remember();
    *PosOf(e) = Snapped(to);
    if (dragging) dragging_ = e;
    return true;
}

bool StageEdits::Turn(Entry e, float degrees, bool free) {
    if (!TurnOf(e) || !std::isfinite(degrees)) return false;
    float turn = free ? degrees : std::round(degrees / kTurnStep) * kTurnStep;
    turn = std::fmod(turn, 360.f);
    Remember();
    *TurnOf(e) = turn;
    return true;
}

bool StageEdits::Scale(Entry e, float factor) {
    if (!ScaleOf(e) || !std::isfinite(factor) || factor <= 0) return false;
    Remember();
    Vector3& s = *ScaleOf(e);
    s.x = ClampScale(s.x * factor);
    s.y = ClampScale(s.y * factor);
    return true;
}

bool StageEdits::Delete(Entry e) {
    if (!Exists(e) || IsRequired(e)) return false;
    Remember();
    switch (e.kind) {
        case Kind::Gimmick:
            stage_.gimmicks.erase(stage_.gimmicks.begin() + e.index);
            break;
        case Kind::Wall:
            stage_.walls.erase(stage_.walls.begin() + e.index);
            break;
        case Kind::Device:
            stage_.devices.erase(stage_.devices.begin() + e.index);
            break;
        case Kind::Goal:
            break;
    }
    return true;
}

bool StageEdits::Undo() {
    if (undo_.empty()) return false;
    redo_.push_back(std::move(stage_));
    stage_ = std::move(undo_.back());
    undo_.pop_back();
    dragging_.reset();
    return true;
}

bool StageEdits::Redo() {
    if (redo_.empty()) return false;
    undo_.push_back(std::move(stage_));
    stage_ = std::move(redo_.back());
    redo_.pop_back();
    dragging_.reset();
    return true;
}
