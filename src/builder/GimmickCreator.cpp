// Stage builder.
#include "builder/GimmickCreator.h"

#include "builder/CreateScriptable.h"
#include "gimmick/MoveObjectController.h"
#include "gimmick/RockController.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/storage/json_record.h"
#include "play/GameMaster.h"
#include "rope/RopeController.h"
#include "stage/PlayedStage.h"
#include "stage/Stage.h"

SUNRISE_DEFINE_TYPE(GimmickCreator, Behaviour,
                    .Field("gm", &GimmickCreator::gm)
                        .Field("FieldObjectParent", &GimmickCreator::FieldObjectParent)
                        .Field("goal", &GimmickCreator::goal)
                        .Field("dontMoveObj", &GimmickCreator::dontMoveObj)
                        .Field("ropePointObj", &GimmickCreator::ropePointObj))

namespace {
// The thrower belongs to stage play, above the builder: reached by its registered type
// name, as the scene files do.
const char* const kThrower = "StartPipeController";
const char* const kThrownItem = "villanItem";
const char* const kSunItem = "5";  // FALL_OBJECT TAIYO

// The first component of type `typeName` (or derived) on `root` or below, root first,
// depth first; inactive objects and disabled components count only when asked.
Component* FirstOfType(GameObject& root, std::string_view typeName, bool includeInactive) {
    const TypeInfo* type = Reflection::FindType(typeName);
    if (!type) return nullptr;
    for (Component* c : root.GetComponentsInChildren<Component>(includeInactive))
        if (c->Type().IsA(*type) && (includeInactive || c->enabled())) return c;
    return nullptr;
}

// The first `T` on `root` or below, root first, depth first; inactive objects and disabled
// components count only when asked.
template <class T>
T* FirstOf(GameObject& root, bool includeInactive) {
    for (T* c : root.GetComponentsInChildren<T>(includeInactive))
        if (includeInactive || c->enabled()) return c;
    return nullptr;
}

void PlaceAt(GameObject& obj, Vector2 pos) { obj.transform().SetPosition({pos.x, pos.y, 0}); }

// Keeps the object's own x angle (and y unless given) and sets the rest.
void TurnTo(GameObject& obj, std::optional<float> y, float z) {
    Vector3 e = obj.transform().localEulerAngles();
    obj.transform().SetLocalEulerAngles({e.x, y ? *y : e.y, z});
}
}  // namespace

void GimmickCreator::Awake() {
    gm = FindObjectOfType<GameMaster>();
    FieldObjectParent = FindObject("FieldObject");
    if (PlayedStage::Current().createStage) PrepareBuild(PlayedStage::Current().stageNo);
}

std::optional<Stage> GimmickCreator::LoadRecord(int32_t stageNo, std::string& record) const {
    // The stage maker opens the player's own layout of a stage when one was kept.
    // Errors name the record that was read: the kept file or the shipped resource.
    std::optional<Stage> stage;
    if (recordOnTrial) {
        stage = *recordOnTrial;
        record = "the shared stage";
    } else if (gm && gm->makeStage) {
        stage = CreateScriptable::LoadSaved(stageNo);
        if (stage) record = CreateScriptable::SavedPath(stageNo);
    }
    if (!stage) {
        stage = Stage::Load(stageNo);
        record = Stage::ResourcePath(stageNo);
    }
    return stage;
}

void GimmickCreator::PrepareBuild(int32_t stageNo) {
    preparedNo_ = stageNo;
    preparedMakeStage_ = gm && gm->makeStage;
    preparedStage_ = LoadRecord(stageNo, preparedRecord_);
    prepared_.clear();
    if (!preparedStage_) return;  // the build reports it
    auto prepare = [this](const TemplateRef& tmpl) {
        if (Resources::IsValidPath(tmpl.path)) prepared_[tmpl.path].push_back(PrepareCopy(tmpl));
    };
    for (const GimmickInfo& g : preparedStage_->gimmicks)
        if (std::optional<std::string> path = g.TemplatePath())
            prepare(path->empty() ? dontMoveObj : TemplateRef(*path));
    for (size_t i = 0; i < preparedStage_->ropes.size(); ++i) prepare(ropePointObj);
    for (const WallInfo& w : preparedStage_->walls)
        if (std::optional<std::string> path = w.TemplatePath()) prepare(*path);
    for (const DeviceInfo& d : preparedStage_->devices) prepare(d.templatePath);
}

bool GimmickCreator::CreateGimmick(int32_t stageNo) {
    std::optional<Stage> stage;
    std::string record;
    if (preparedStage_ && preparedNo_ == stageNo && preparedMakeStage_ == (gm && gm->makeStage)) {
        stage = std::move(preparedStage_);
        record = std::move(preparedRecord_);
    } else {
        prepared_.clear();
        stage = LoadRecord(stageNo, record);
    }
    preparedStage_.reset();
    if (!stage) {
        SceneManager::LoadScene("StageSelect");
        return false;
    }
    builtType = stage->stagetype;
    if (goal && stage->goal) {
        PlaceAt(*goal, stage->goal->pos);
        goal->transform().SetLocalScale(stage->goal->scale);
        TurnTo(*goal, std::nullopt, stage->goal->rotateZ);
    }
    if (!FieldObjectParent) {
        Log::Error(record + ": the scene has no \"FieldObject\" to build into");
        return true;
    }
    // A faulty entry stops the build there; what stands before it is kept.
    if (BuildGimmicks(*stage, record) && BuildRopes(*stage, record) && BuildWalls(*stage, record))
        BuildDevices(*stage, record);
    RemoveStandingSunIfThrown();
    prepared_.clear();  // those of entries after a faulty one were never placed
    return true;
}

GameObject* GimmickCreator::Create(const TemplateRef& tmpl, const std::string& record,
                                   const std::string& entry) {
    if (auto it = prepared_.find(tmpl.path); it != prepared_.end() && !it->second.empty()) {
        PreparedCopy copy = std::move(it->second.front());
        it->second.pop_front();
        if (GameObject* obj = Instantiate(std::move(copy), &FieldObjectParent->transform()))
            return obj;
    }
    if (!Resources::Exists(tmpl.path, ".json")) {
        Log::Error(record + ": " + entry + ": no template \"" + tmpl.path + "\"");
        return nullptr;
    }
    GameObject* obj = Instantiate(tmpl, &FieldObjectParent->transform());
    if (!obj) Log::Error(record + ": " + entry + ": template \"" + tmpl.path + "\" does not load");
    return obj;
}

bool GimmickCreator::BuildGimmicks(const Stage& stage, const std::string& record) {
    for (size_t i = 0; i < stage.gimmicks.size(); ++i) {
        const GimmickInfo& info = stage.gimmicks[i];
        const std::string entry = "gimmicks/" + std::to_string(i);
        std::optional<std::string> path = info.TemplatePath();
        if (!path) {
            Log::Error(record + ": " + entry + ": objParams needs a design number");
            return false;
        }
        GameObject* obj = Create(path->empty() ? dontMoveObj : TemplateRef(*path), record, entry);
        if (!obj) return false;
        std::string error;
        if (info.type == GimmickInfo::GIMMICK_TYPE::ROCK) {
            auto* rock = FirstOf<RockController>(*obj, false);
            if (info.objParams.size() < 2)
                error = "objParams needs a rotation speed";
            else if (!rock)
                error = "template \"" + *path + "\" has no active RockController";
            else
                rock->RotateSpeed = info.objParams[1];
        }
        PlaceAt(*obj, info.pos);
        TurnTo(*obj, std::nullopt, info.rotateZ);
        if (auto* mover = FirstOf<MoveObjectController>(*obj, true); mover && error.empty()) {
            mover->speedX = info.moveSpeedX;
            mover->speedY = info.moveSpeedY;
            mover->moveX = info.moveX;
            mover->moveY = info.moveY;
        }
        obj->transform().SetLocalScale(info.size);
        if (!error.empty()) {
            Log::Error(record + ": " + entry + ": " + error);
            Discard(*obj);
            return false;
        }
    }
    return true;
}

bool GimmickCreator::BuildRopes(const Stage& stage, const std::string& record) {
    for (size_t i = 0; i < stage.ropes.size(); ++i) {
        GameObject* obj = Create(ropePointObj, record, "ropes/" + std::to_string(i));
        if (!obj) return false;
        PlaceAt(*obj, stage.ropes[i].pos);
        if (auto* anchor = obj->GetComponent<RopeController>())
            anchor->isStartPoint = stage.ropes[i].isStart;
    }
    return true;
}

bool GimmickCreator::BuildWalls(const Stage& stage, const std::string& record) {
    for (size_t i = 0; i < stage.walls.size(); ++i) {
        const WallInfo& info = stage.walls[i];
        const std::string entry = "walls/" + std::to_string(i);
        std::optional<std::string> path = info.TemplatePath();
        if (!path) {
            Log::Error(record + ": " + entry + ": objParams needs a side and a design number");
            return false;
        }
        GameObject* obj = Create(*path, record, entry);
        if (!obj) return false;
        PlaceAt(*obj, info.pos);
        TurnTo(*obj, info.rotateY, info.rotateZ);
        obj->transform().SetLocalScale(info.size);
    }
    return true;
}

bool GimmickCreator::BuildDevices(const Stage& stage, const std::string& record) {
    for (size_t i = 0; i < stage.devices.size(); ++i) {
        const DeviceInfo& info = stage.devices[i];
        const std::string entry = "devices/" + std::to_string(i);
        if (!Resources::IsValidPath(info.templatePath)) {
            Log::Error(record + ": " + entry + ": \"" + info.templatePath +
                       "\" is not a resource path");
            return false;
        }
        GameObject* obj = Create(info.templatePath, record, entry);
        if (!obj) return false;
        PlaceAt(*obj, info.pos);
        TurnTo(*obj, info.rotateY, info.rotateZ);
        obj->transform().SetLocalScale(info.size);
        if (info.fields.text.empty() || info.fields.text == "null") continue;
        JsonRecord::Document doc(info.fields.text);
        if (!doc.ok() || !doc.Root().IsObject()) {
            Log::Error(record + ": " + entry + "/fields: expected an object");
            Discard(*obj);
            return false;
        }
        for (const std::string& key : doc.Root().Keys()) {
            auto dot = key.rfind('.');
            std::string error;
            if (dot == std::string::npos || dot == 0 || dot + 1 == key.size()) {
                error = "expected \"Behaviour.field\"";
            } else if (Component* c = FirstOfType(*obj, key.substr(0, dot), true); !c) {
                error = "no " + key.substr(0, dot) + " in \"" + info.templatePath + "\"";
            } else {
                bool found = false;
                Reflection::SetField(*c, key.substr(dot + 1), doc.Root().Get(key, found).Dump(),
                                     error);
            }
            if (!error.empty()) {
                Log::Error(record + ": " + entry + "/fields/" + key + ": " + error);
                Discard(*obj);
                return false;
            }
        }
    }
    return true;
}

void GimmickCreator::Discard(GameObject& obj) {
    // A faulty entry is not left half-built: it is gone before it runs a frame.
    obj.SetActive(false);
    Destroy(&obj);
}

void GimmickCreator::RemoveStandingSunIfThrown() {
    const TypeInfo* thrower = Reflection::FindType(kThrower);
    if (!thrower) return;
    bool thrown = false;
    for (Component* c : FieldObjectParent->GetComponentsInChildren<Component>(true))
        thrown = thrown ||
                 (c->Type().IsA(*thrower) && Reflection::GetField(*c, kThrownItem) == kSunItem);
    if (!thrown) return;
    // The villain throws the sun in; the one standing on the start ledge goes.
    for (GameObject* sun : FindGameObjectsWithTag("Ball")) {
        bool built = false;
        for (GameObject* o = sun; o; o = o->parentObject())
            built = built || o == FieldObjectParent.get();
        if (built) continue;
        sun->SetActive(false);
        Destroy(sun);
    }
}
