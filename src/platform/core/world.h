// The engine core: owns the scenes and runs one frame in a fixed order (World::Frame).
// Subsystems (physics, rendering, audio...) plug in as EngineSystems registered by
// factory, so the core does not depend on them; SystemOrder below is their one order.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/scene.h"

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

// What a RoutineHandle sees of a started routine; lives as long as the scheduler's entry.
struct RoutineState {
    std::weak_ptr<GameObject> owner;
    bool stopped = false;
};

// Every engine system, in the order the systems run within each phase of World::Frame.
// What each one does in which phase:
enum class SystemOrder : int {
    Audio,        // input step: the mixer pauses and resumes with the app; its clock advances
    Physics,      // physics: fixed steps, then buffered contacts delivered
    Render,       // physics: how far into the next step the frame is (drawn interpolation);
                  // late update: trails and particles; rendering: draws the frame;
                  // end of frame: drops one-shot submissions
    Animation,    // late update: animators advance (before UI layout, so animated UI is laid out
                  // in the same frame)
    UI,           // input step: pointer to buttons, sliders, scroll views; late update: layout
    UIDrawing,    // registers the canvas drawer after the scene's, so UI is drawn on top
    Ads,          // input step (after UI, so a close button's event reaches the game before its
                  // behaviours run): SDK events delivered; end of frame: the test network's load
                  // timers and count-downs, then their events
    Analytics,    // end of frame (after the scene loads): the active scene's name for workers
    Settings,     // end of frame: stored-settings writes that were deferred are tried again
    Notices,      // end of frame (after Settings): the game's notice while saving fails
    PlayedStage,  // no frame work: the game's stage being played, kept as long as the world
    AdSession,    // no frame work: the game's ad state, kept as long as the world
};

class EngineSystem {
  public:
    virtual ~EngineSystem() = default;
    virtual const char* name() const = 0;
    virtual void OnInputStep() {}
    virtual void OnPhysicsStep(float /*scaledDeltaTime*/) {}
    virtual void OnLateUpdate() {}  // after routines, before rendering
    virtual void OnRender() {}
    virtual void OnEndOfFrame() {}
    virtual void OnSceneUnloaded(Scene&) {}
    // After a scene has loaded and its objects woke (before its first frame).
    virtual void OnSceneLoaded(Scene&) {}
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

    // Runs one frame of `unscaledDeltaTime` seconds, in this order:
    //   1. input step         Input::BeginFrame (queued pointer/back events), then every
    //                         system's OnInputStep
    //   2. physics            every system's OnPhysicsStep with the scaled time: fixed steps
    //                         from an accumulator, contacts delivered after the steps
    //   3. Start, then Update (components created during this frame wait for the next)
    //   4. routines resume    (waits that ended, awaited routines that ended)
    //   5. late update        every system's OnLateUpdate (animation, particles, UI layout)
    //   6. rendering          every system's OnRender (systems decide whether anything is drawn)
    //   7. end of frame       pending destroys, then scene loads and unloads, then every
    //                         system's OnEndOfFrame
    // Within a phase, systems run in SystemOrder. The time is used as given (tests and
    // headless runs step exact times); a host measuring real time passes it through
    // ClampFrameTime first.
    void Frame(float unscaledDeltaTime);
    // The longest frame a host hands to Frame: a stall (window drag, breakpoint) is not a
    // jump in game time. Times of zero or less become one frame at 60 Hz.
    static constexpr float kMaxFrameTime = 0.1f;
    static float ClampFrameTime(float measuredSeconds);
    // Names of the systems in the order they run.
    std::vector<std::string> systemNames() const;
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
    static void RegisterSystemFactory(SystemOrder order, SystemFactory f);

    // Time.
    float deltaTime = 0, unscaledDeltaTime = 0, timeScale = 1;
    double time = 0;
    long frameCount = 0;
    // Seconds the last frame spent in each phase (frame statistics): the input step, the
    // simulation (physics, behaviours, routines, late update, end of frame) and drawing.
    struct PhaseTimes {
        double input = 0, simulation = 0, draw = 0;
    } lastFrameTimes;

    // --- engine-internal interface (scene manager, finding, objects, routines, loaders) ---
    Scene* activeScene() const { return activeScene_; }
    Scene* persistentScene() { return persistent_.get(); }
    const std::vector<std::unique_ptr<Scene>>& scenes() const { return scenes_; }
    Scene* FindScene(const std::string& name) const;
    Scene* CreateScene(const std::string& name, int buildIndex);
    void RequestLoad(const std::string& name, LoadSceneMode mode);
    void RequestUnload(const std::string& name);

    void AddRoot(Scene* scene, std::shared_ptr<GameObject> obj);
    void Register(Component* c);  // new component: update list and find index
    // While `held` is set, components attached to new objects are listed there instead of
    // registered (a copy prepared ahead of its time, PrepareCopy); registering them later
    // in that order is what attaching them then would have done.
    void HoldRegistration(std::vector<Component*>* held) { heldRegistration_ = held; }
    std::vector<Component*>* heldRegistration() const { return heldRegistration_; }
    void AwakeTree(GameObject* obj);  // Awake + OnEnable for an active subtree
    // A component that may be startable again (enabled, or its object shown).
    void Unpark(Component* c);
    void MarkDestroy(GameObject* obj, float delay);
    void StructureChanged() { ++structureVersion_; }
    unsigned structureVersion() const { return structureVersion_; }
    const std::vector<Component*>& FindComponents(const std::type_info& type,
                                                  bool (*matches)(Component*));
    // The components of a type that are enabled on active objects of loaded scenes (their
    // OnEnable called, OnDisable not since), in creation order. Kept as they are enabled and
    // disabled, so the systems that draw, animate or lay out every frame walk their own
    // list instead of the scene. The list may change while a caller walks it (an event
    // disabling a component): copy it first where that can happen.
    const std::vector<Component*>& Enabled(const std::type_info& type, bool (*matches)(Component*));
    // Called where a component's OnEnable (on) or OnDisable (off) is called.
    void EnabledChanged(Component* c, bool on);
    // A component going away while still listed (never the case through DestroyNow).
    void ForgetEnabled(Component* c);
    // Active objects of loaded scenes with this tag, in finding order: every one, or (with
    // firstOnly) at least the first one there is.
    const std::vector<GameObject*>& FindTagged(const std::string& tag, bool firstOnly);

    // Runs `r` at once up to its first wait, owned by `owner`. The handle is empty when the
    // routine finished at once or the owner cannot run routines (destroyed or inactive).
    RoutineHandle StartRoutine(GameObject* owner, const Component* starter, Routine r);
    void StopRoutines(GameObject* owner, const Component* starter);
    size_t routineCount() const { return routines_.size(); }
    // The object whose routine is running right now (nullptr outside the routine step).
    GameObject* runningRoutineOwner() const { return runningOwner_; }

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

    // Every component; those not started yet (less those waiting, hidden or disabled, to be
    // enabled); and those with an Update of their own; each in creation order. The frame
    // walks only the short lists, in the order of the whole one, so placed objects that
    // never update cost nothing per frame.
    struct Unstarted {
        unsigned long long order;
        std::weak_ptr<Component> component;
    };
    std::vector<std::weak_ptr<Component>> components_;
    std::vector<Unstarted> unstarted_;
    // A component is freed only when its object leaves the tree (end of frame, unload) or,
    // for one never placed in a scene, when its last owner lets go. The update pass checks
    // `weak` (a plain load) and calls through `raw`: locking each entry, two atomic writes,
    // was most of its cost.
    struct Updating {
        std::weak_ptr<Component> weak;
        Component* raw;
        bool expired() const { return weak.expired(); }
    };
    std::vector<Updating> updating_;
    unsigned long long nextOrder_ = 0;
    std::vector<Component*>* heldRegistration_ = nullptr;
    size_t destroyedComponents_ = 0;  // since the lists were last compacted
    unsigned structureVersion_ = 0;
    // Finding by type: every component of the type ever registered (joined at Register,
    // in creation order), so a find after a change of the structure walks those, not the
    // scene. `result` is the last answer, kept until the structure changes.
    struct FindCache {
        bool (*matches)(Component*) = nullptr;
        std::vector<std::weak_ptr<Component>> members;
        unsigned version = ~0u;
        std::vector<Component*> result;
    };
    std::unordered_map<std::type_index, size_t> findIndex_;
    std::vector<FindCache> findCaches_;
    struct EnabledIndex {
        bool (*matches)(Component*) = nullptr;
        std::vector<Component*> items;  // by creation order
    };
    std::unordered_map<std::type_index, size_t> enabledIndex_;
    std::vector<EnabledIndex> enabledLists_;
    // Per component class: which finding caches and enabled lists it joins,
    // worked out once per type (and again when a new cache or list appears).
    struct Membership {
        size_t caches = 0, lists = 0;  // how many there were when worked out
        std::vector<uint32_t> inCaches, inLists;
    };
    std::unordered_map<std::type_index, Membership> membership_;
    Membership& MembershipOf(Component* c);
    struct TagCache {
        unsigned version = ~0u;
        bool complete = false;  // every match, not only the first
        std::vector<GameObject*> result;
    };
    std::unordered_map<std::string, TagCache> tagCache_;

    struct RoutineEntry {
        std::weak_ptr<GameObject> owner;
        const Component* starter;
        Routine::Handle handle;
        std::shared_ptr<RoutineState> state;  // handles see it expire with the entry
    };
    GameObject* runningOwner_ = nullptr;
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
