// The stage builder: turns the record of one stage into scene objects under "FieldObject"
// (gimmicks, rope anchor points, walls, then the placed devices) and moves the scene's goal.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "stage/Stage.h"
#include "stage/StageBuilder.h"

class GameMaster;

class GimmickCreator : public Behaviour, public StageBuilder {
    SUNRISE_TYPE(GimmickCreator)
  public:
    Ref<GameMaster> gm;
    Ref<GameObject> FieldObjectParent;  // the scene object "FieldObject"
    Ref<GameObject> goal;
    TemplateRef dontMoveObj;
    TemplateRef ropePointObj;
    // A record built in place of the stored ones while a shared stage's proof is replayed
    // before it is kept (nothing is written for the check); unset in play.
    static inline const Stage* recordOnTrial = nullptr;

    void Awake() override;

    bool CreateGimmick(int32_t stageNo) override;

  private:
    // The record of stage `stageNo` as the build reads it (the stage maker's kept layout
    // first); `record` names its file for messages.
    std::optional<Stage> LoadRecord(int32_t stageNo, std::string& record) const;
    // While the scene loads: the record of stage `stageNo` read and every copy it makes
    // built ahead (PrepareCopy), so the stage's first frame only places them. The build
    // takes them in record order; one that was not prepared is copied then.
    void PrepareBuild(int32_t stageNo);
    // Each returns false after one error line when the entry cannot be built.
    bool BuildGimmicks(const Stage& stage, const std::string& record);
    bool BuildRopes(const Stage& stage, const std::string& record);
    bool BuildWalls(const Stage& stage, const std::string& record);
    bool BuildDevices(const Stage& stage, const std::string& record);
    GameObject* Create(const TemplateRef& tmpl, const std::string& record,
                       const std::string& entry);
    // Takes out the object of an entry that failed part-way.
    void Discard(GameObject& obj);
    void RemoveStandingSunIfThrown();

    int32_t preparedNo_ = 0;
    bool preparedMakeStage_ = false;
    std::optional<Stage> preparedStage_;
    std::string preparedRecord_;
    std::map<std::string, std::deque<PreparedCopy>> prepared_;  // by template path
};
