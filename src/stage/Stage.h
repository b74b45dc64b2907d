// The stage record: where the goal stands, the gimmicks, rope anchor points and walls of
// one numbered stage, and its kind. Records are JSON assets at "Stage/stageNNN".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/storage/json_record.h"
#include "stage/StageType.h"

struct BallInfo {
    Vector2 pos;

    BallInfo() = default;
    explicit BallInfo(Vector2 pos_) : pos(pos_) {}
    static constexpr auto RecordFields() {
        return JsonRecord::Fields(JsonRecord::F("pos", &BallInfo::pos));
    }
};

struct GoalInfo {
    Vector2 pos;
    Vector3 scale{1, 1, 1};
    float rotateZ = 0;

    GoalInfo() = default;
    GoalInfo(Vector2 pos_, Vector3 scale_, float rotateZ_)
        : pos(pos_), scale(scale_), rotateZ(rotateZ_) {}
    static constexpr auto RecordFields() {
        using JsonRecord::F;
        return JsonRecord::Fields(F("pos", &GoalInfo::pos), F("scale", &GoalInfo::scale),
                                  F("rotateZ", &GoalInfo::rotateZ));
    }
};

struct GimmickInfo {
    // The gimmick kind; any other value is valid too and builds as a plain block.
    enum class GIMMICK_TYPE : int32_t {
        CHECKPOINT = 0,
        FIRE = 1,
        MEDAMA = 2,
        BREAKWALL = 3,
        CANDLE = 4,
        ROCK = 5,
        BoundObj = 6,
        JUMP_ENEMY = 7,
        CHASE_ENEMY = 8,
        INHALE_ENEMY = 9,
        DECORATION = 10,
        LIMESTONE = 11,
    };

    GIMMICK_TYPE type = GIMMICK_TYPE::CHECKPOINT;
    Vector2 pos;
    float rotateZ = 0;
    float moveSpeedX = 0, moveSpeedY = 0;
    float moveX = 0, moveY = 0;
    Vector3 size{1, 1, 1};
    std::vector<float> objParams;

    GimmickInfo() = default;
    GimmickInfo(GIMMICK_TYPE type_, Vector2 pos_, float rotateZ_, float moveSpeedX_,
                float moveSpeedY_, float moveX_, float moveY_, Vector3 size_,
                std::vector<float> param)
        : type(type_),
          pos(pos_),
          rotateZ(rotateZ_),
          moveSpeedX(moveSpeedX_),
          moveSpeedY(moveSpeedY_),
          moveX(moveX_),
          moveY(moveY_),
          size(size_),
          objParams(std::move(param)) {}

    // objParams[index] used as an integer (truncated toward zero); nothing when the entry
    // has too few parameters.
    std::optional<int32_t> ParamInt(size_t index) const;
    // True for the kinds 0..11; anything else is a plain block.
    bool IsKnownType() const;
    // The object template this entry builds: "" for a plain block (the builder's own
    // template), nothing when a kind that needs objParams[0] lacks it.
    std::optional<std::string> TemplatePath() const;

    static constexpr auto RecordFields() {
        using JsonRecord::F;
        return JsonRecord::Fields(
            F("type", &GimmickInfo::type), F("pos", &GimmickInfo::pos),
            F("rotateZ", &GimmickInfo::rotateZ), F("moveSpeedX", &GimmickInfo::moveSpeedX),
            F("moveSpeedY", &GimmickInfo::moveSpeedY), F("moveX", &GimmickInfo::moveX),
            F("moveY", &GimmickInfo::moveY), F("size", &GimmickInfo::size),
            F("objParams", &GimmickInfo::objParams));
    }
};

struct RopeInfo {
    Vector2 pos;
    bool isStart = false;  // a rope start point; false for an end point

    RopeInfo() = default;
    RopeInfo(Vector2 pos_, bool isStart_) : pos(pos_), isStart(isStart_) {}
    static constexpr auto RecordFields() {
        return JsonRecord::Fields(JsonRecord::F("pos", &RopeInfo::pos),
                                  JsonRecord::F("isStart", &RopeInfo::isStart));
    }
};

struct WallInfo {
    Vector2 pos;
    float rotateY = 0;
    float rotateZ = 0;
    Vector3 size{1, 1, 1};
    std::vector<float> objParams;  // [0] side (-1 left, 1 right, else none), [1] design number

    WallInfo() = default;
    WallInfo(Vector2 pos_, float rotateY_, float rotateZ_, Vector3 size_, std::vector<float> param)
        : pos(pos_),
          rotateY(rotateY_),
          rotateZ(rotateZ_),
          size(size_),
          objParams(std::move(param)) {}

    // "L", "R" or "N" from objParams[0]; nothing when it is missing.
    std::optional<std::string> SideLetter() const;
    // "Yokai/Walls/wall" + side + "_" + design number; nothing with fewer than two params.
    std::optional<std::string> TemplatePath() const;

    static constexpr auto RecordFields() {
        using JsonRecord::F;
        return JsonRecord::Fields(F("pos", &WallInfo::pos), F("rotateY", &WallInfo::rotateY),
                                  F("rotateZ", &WallInfo::rotateZ), F("size", &WallInfo::size),
                                  F("objParams", &WallInfo::objParams));
    }
};

// A template placed by path after the walls: windmills, swings, cannons, throwers. `fields`
// is an object of "Behaviour.field" keys set through the reflection tables on the first such
// behaviour of the new object (root first, depth first), e.g. {"WindmillController.speed": 2}.
struct DeviceInfo {
    std::string templatePath;
    Vector2 pos;
    float rotateY = 0;
    float rotateZ = 0;
    Vector3 size{1, 1, 1};
    JsonRecord::RawJson fields;

    DeviceInfo() = default;
    DeviceInfo(std::string templatePath_, Vector2 pos_, float rotateY_, float rotateZ_,
               Vector3 size_, JsonRecord::RawJson fields_ = {})
        : templatePath(std::move(templatePath_)),
          pos(pos_),
          rotateY(rotateY_),
          rotateZ(rotateZ_),
          size(size_),
          fields(std::move(fields_)) {}

    static constexpr auto RecordFields() {
        using JsonRecord::F;
        return JsonRecord::Fields(F("template", &DeviceInfo::templatePath),
                                  F("pos", &DeviceInfo::pos), F("rotateY", &DeviceInfo::rotateY),
                                  F("rotateZ", &DeviceInfo::rotateZ), F("size", &DeviceInfo::size),
                                  F("fields", &DeviceInfo::fields));
    }
};

struct Stage {
    std::optional<BallInfo> ball;  // carried in the record; building does not read it
    std::optional<GoalInfo> goal;
    StageType stagetype = StageType::NORMAL;
    std::vector<GimmickInfo> gimmicks;
    std::vector<RopeInfo> ropes;
    std::vector<WallInfo> walls;
    // Optional extension: templates placed after the walls, absent from captured records.
    std::vector<DeviceInfo> devices;

    static constexpr auto RecordFields() {
        using JsonRecord::F;
        return JsonRecord::Fields(
            F("ball", &Stage::ball), F("goal", &Stage::goal), F("stagetype", &Stage::stagetype),
            F("gimmicks", &Stage::gimmicks), F("ropes", &Stage::ropes), F("walls", &Stage::walls),
            JsonRecord::FOptional("devices", &Stage::devices));
    }

    // The most entries a record may hold in each list (the largest shipped stage has 8
    // gimmicks), and the most objParams of one entry: a record asking for more would take
    // seconds and gigabytes to build.
    static constexpr size_t MaxEntries = 256;
    static constexpr size_t MaxParams = 16;

    // "Stage/stage" + stageNo formatted "000": 1 -> "Stage/stage001", 1000 -> "Stage/stage1000".
    static std::string ResourcePath(int stageNo);
    // The record of stage `stageNo`, or nothing when there is none.
    static std::optional<Stage> Load(int stageNo);
    // The record at a resource path. A malformed record logs one error line naming the file
    // and the field, and what was read before the fault stands (broken JSON: an empty
    // record). Nothing when the file does not exist.
    static std::optional<Stage> LoadPath(const std::string& resourcePath);
    // Every record of the resource folder "Stage", in file-name order.
    static std::vector<Stage> LoadAll();
    // The number of records in the folder "Stage", without reading them.
    static int Count();

    // Reads a record from JSON text; `fileName` is used in the error line. A list past
    // MaxEntries (or objParams past MaxParams) is an error too, and keeps its first entries.
    static Stage Parse(const std::string& text, const std::string& fileName, bool* ok = nullptr);
    std::string ToJson() const { return JsonRecord::ToJson(*this); }
};
