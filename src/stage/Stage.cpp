// Stage records: paths, loading from the resource folder "Stage", template selection.
#include "stage/Stage.h"

#include "platform/core/log.h"
#include "platform/core/number_format.h"
#include "platform/core/number_parse.h"
#include "platform/core/resources.h"

namespace {
const char* const kFolder = "Stage";
const char* const kExt = ".json";

// Cuts every list of `stage` to the entries a record may hold; false with the first list
// that had more.
template <class T>
bool Cut(std::vector<T>& list, size_t most, const std::string& at, std::string& error) {
    if (list.size() <= most) return true;
    if (error.empty())
        error = at + ": " + std::to_string(list.size()) + " entries, at most " +
                std::to_string(most) + " are read";
    list.resize(most);
    return false;
}

template <class T>
bool CutParams(std::vector<T>& list, const char* name, std::string& error) {
    bool good = true;
    for (size_t i = 0; i < list.size(); ++i)
        good &= Cut(list[i].objParams, Stage::MaxParams,
                    "/" + std::string(name) + "/" + std::to_string(i) + "/objParams", error);
    return good;
}

bool WithinLimits(Stage& stage, std::string& error) {
    bool good = Cut(stage.gimmicks, Stage::MaxEntries, "/gimmicks", error);
    good &= Cut(stage.ropes, Stage::MaxEntries, "/ropes", error);
    good &= Cut(stage.walls, Stage::MaxEntries, "/walls", error);
    good &= Cut(stage.devices, Stage::MaxEntries, "/devices", error);
    good &= CutParams(stage.gimmicks, "gimmicks", error);
    good &= CutParams(stage.walls, "walls", error);
    return good;
}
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
    if (good) good = WithinLimits(stage, error);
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
