// The engine core: owns the scenes and runs one frame in a fixed order.
//   1. input step            (Input::BeginFrame, queued pointer/back events)
//   2. physics               (fixed steps from an accumulator; contacts delivered after)
//   3. Start, then Update    (components created this frame wait for the next)
//   4. routines resume
//   5. rendering             (systems decide whether anything is drawn)
//   6. end of frame          (pending destroys, then scene loads and unloads)
// Subsystems (physics, rendering, audio...) plug in as EngineSystems registered by
// factory, so the core does not depend on them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/object.h"
#include "platform/routine.h"
#include "platform/scene.h"

struct ProjectSettings {
    std::vector<std::string> tags;
    std::vector<std::string> layers;          // index = layer number
    std::vector<std::vector<bool>> collides;  // layer x layer
    std::vector<std::string> scenes;          // build order
    Vector2 gravity{0, -9.81f};
    float fixedTimestep = 0.02f;
    Vector2 canvasReference{1080, 1920};
    bool Load(const std::string& jsonText, const std::string& fileName);
};

class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual const char* name() const = 0;
    virtual void OnInputStep() {}
    virtual void OnPhysicsStep(float /*scaledDeltaTime*/) {}
    virtual void OnLateUpdate() {}   // after routines, before rendering
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}
    virtual void OnSceneUnloaded(Scene&) {}
};

class World {
public:
    // Makes this world the current one (one at a time); reads the project file.
    explicit World(const std::string& assetRoot);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static bool HasCurrent();

    const ProjectSettings& project() const { return project_; }

    // Runs one frame of `unscaledDeltaTime` seconds.
    void Frame(float unscaledDeltaTime);
    // Loads a scene immediately (used at start-up and by tests).
    bool LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

    template <class T>
    T* system() const {
        for (auto& s : systems_)
            if (auto p = dynamic_cast<T*>(s.get())) return p;
        return nullptr;
    }
    using SystemFactory = std::function<std::unique_ptr<EngineSystem>(World&)>;
    // Called from static initialisers of subsystem sources.
    static void RegisterSystemFactory(int order, SystemFactory f);

    // Time.
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
    double time = 0;
    long frameCount = 0;

    // --- engine-internal interface (used by scene.cpp, object.cpp, routine.cpp, loaders) ---
    Scene* activeScene() const { return activeScene_; }
    Scene* persistentScene() { return persistent_.get(); }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene* FindScene(const std::string& name) const;
    Scene* CreateScene(const std::string& name, int buildIndex);
    void RequestLoad(const std::string& name, LoadSceneMode mode);
    void RequestUnload(const std::string& name);

    void AddRoot(Scene* scene, std::shared_ptr<GameObject> obj);
    void Register(Component* c);                 // new component: update list and find index
    void AwakeTree(GameObject* obj);             // Awake + OnEnable for an active subtree
    void MarkDestroy(GameObject* obj, float delay);
    void StructureChanged() { ++structureVersion_; }
    unsigned structureVersion() const { return structureVersion_; }
    const std::vector<Component*>& FindComponents(const std::type_info& type, bool (*matches)(Component*));

    void StartRoutine(GameObject* owner, const Component* starter, Routine r);
    void StopRoutines(GameObject* owner, const Component* starter);
    size_t routineCount() const { return routines_.size(); }

    // Every live component in creation order (pause/resume delivery, dumps).
    void ForEachComponent(const std::function<void(Component&)>& f);

    // Immediate destruction of a subtree (end of frame, scene unload, world teardown).
    void DestroyNow(GameObject* obj);

private:
    void RunRoutines();
    void EndOfFrame();
    void UnloadSceneNow(Scene* scene);
    bool ResumeRoutine(size_t index);

    ProjectSettings project_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* activeScene_ = nullptr;

    std::vector<std::weak_ptr<Component>> components_;  // creation order
    unsigned structureVersion_ = 0;
    struct FindCache {
        unsigned version = ~0u;
        std::vector<Component*> result;
    };
    std::unordered_map<std::type_index, FindCache> findCache_;

    struct RoutineEntry {
        std::weak_ptr<GameObject> owner;
        const Component* starter;
        Routine::Handle handle;
    };
    std::vector<RoutineEntry> routines_;

    struct DelayedDestroy {
        std::weak_ptr<GameObject> obj;
        float remaining;
    };
    std::vector<DelayedDestroy> delayed_;
    std::vector<std::weak_ptr<GameObject>> pendingDestroy_;
    struct SceneRequest {
        bool load;
        std::string name;
        LoadSceneMode mode;
    };
    std::vector<SceneRequest> sceneRequests_;
};
