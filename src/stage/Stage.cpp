// Stage records: paths, loading from the resource folder "Stage", template selection.
#include "stage/Stage.h"

#include "platform/facilities.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace {
const char* const kFolder = "Stage";
const char* const kExt = ".json";
}  // namespace

std::optional<int32_t> GimmickInfo::ParamInt(size_t index) const {
    if (index >= objParams.size()) return std::nullopt;
    return Numbers::TruncateToInt(objParams[index]);
}

bool GimmickInfo::IsKnownType() const {
    auto t = static_cast<int32_t>(type);
    return t >= 0 && t <= static_cast<int32_t>(GIMMICK_TYPE::LIMESTONE);
}

std::optional<std::string> GimmickInfo::TemplatePath() const {
    auto numbered = [&](const char* prefix) -> std::optional<std::string> {
        auto n = ParamInt(0);
        if (!n) return std::nullopt;
        return prefix + std::to_string(*n);
    };
    switch (type) {
        case GIMMICK_TYPE::CHECKPOINT:
            return "Yokai/Checkpoint";
        case GIMMICK_TYPE::FIRE:
            return "Yokai/Bluefire";
        case GIMMICK_TYPE::MEDAMA:
            return "Yokai/Medama";
        case GIMMICK_TYPE::BREAKWALL:
            return "Yokai/BreakWall";
        case GIMMICK_TYPE::CANDLE:
            return "Yokai/Candle";
        case GIMMICK_TYPE::ROCK:
            return numbered("Yokai/Rocks/Rock_");
        case GIMMICK_TYPE::BoundObj: {
            auto n = ParamInt(0);
            if (!n) return std::nullopt;
            if (*n == -1) return "Yokai/BoundWalls/boundWallCircle";
            return "Yokai/BoundWalls/boundWall_" + std::to_string(*n);
        }
        case GIMMICK_TYPE::JUMP_ENEMY:
            return "Yokai/Enemys/JumpEnemy";
        case GIMMICK_TYPE::CHASE_ENEMY:
            return "Yokai/Enemys/ChaseEnemy";
        case GIMMICK_TYPE::INHALE_ENEMY:
            return "Yokai/Enemys/InhaleEnemy";
        case GIMMICK_TYPE::DECORATION:
            return numbered("Yokai/Decoration/decoration_");
        case GIMMICK_TYPE::LIMESTONE:
            return numbered("Yokai/Limestones/limestone_");
    }
    return std::string();  // a plain block
}

std::optional<std::string> WallInfo::SideLetter() const {
    if (objParams.empty()) return std::nullopt;
    int side = Numbers::TruncateToInt(objParams[0]);
    return side == -1 ? "L" : side == 1 ? "R" : "N";
}

std::optional<std::string> WallInfo::TemplatePath() const {
    if (objParams.size() < 2) return std::nullopt;
    return "Yokai/Walls/wall" + *SideLetter() + "_" +
           std::to_string(Numbers::TruncateToInt(objParams[1]));
}

std::string Stage::ResourcePath(int stageNo) {
    return "Stage/stage" + Format::ZeroPadded(stageNo, 3);
}

std::optional<Stage> Stage::Load(int stageNo) { return LoadPath(ResourcePath(stageNo)); }

std::optional<Stage> Stage::LoadPath(const std::string& resourcePath) {
    auto text = Resources::ReadText(resourcePath, kExt);
    if (!text) return std::nullopt;
    return Parse(*text, resourcePath + kExt);
}

Stage Stage::Parse(const std::string& text, const std::string& fileName, bool* ok) {
    Stage stage;
    std::string error;
    bool good = JsonRecord::FromJson(text, stage, &error);
    if (!good) Log::Error("stage record " + fileName + ": " + error);
    if (ok) *ok = good;
    return stage;
}

std::vector<Stage> Stage::LoadAll() {
    std::vector<Stage> out;
    for (const auto& path : Resources::ListFolder(kFolder, kExt))
        if (auto s = LoadPath(path)) out.push_back(std::move(*s));
    return out;
}

int Stage::Count() { return static_cast<int>(Resources::ListFolder(kFolder, kExt).size()); }
