// The stage builder: turns the record of one stage into scene objects under "FieldObject"
// (gimmicks, rope anchor points, walls, then the placed devices) and moves the scene's goal.
#pragma once

#include <cstdint>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "stage/StageBuilder.h"

class GameMaster;
struct Stage;

class GimmickCreator : public Behaviour, public StageBuilder {
    SUNRISE_TYPE(GimmickCreator)
  public:
    Ref<GameMaster> gm;
    Ref<GameObject> FieldObjectParent;  // the scene object "FieldObject"
    Ref<GameObject> goal;
    TemplateRef dontMoveObj;
    TemplateRef ropePointObj;
    void Awake() override;

    bool CreateGimmick(int32_t stageNo) override;

  private:
    // The templates the record of stage `stageNo` copies, read and parsed into the cache
    // while the scene loads, so the stage's first frame builds without reading files.
    void PreloadTemplates(int32_t stageNo);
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
};
