// The engine core: frame order, lifecycle, destruction, routines, scenes and finding.
#include "platform/world.h"

#include <algorithm>
#include <chrono>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/detail/json_parse.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/time.h"

using nlohmann::json;

namespace {
World* g_current = nullptr;

std::multimap<SystemOrder, World::SystemFactory>& Factories() {
    static std::multimap<SystemOrder, World::SystemFactory> f;
    return f;
}
}  // namespace

// ---------------------------------------------------------------- project file

bool ProjectSettings::Load(const std::string& text, const std::string& fileName) {
    json j;
    std::string why;
    if (!JsonParse::Parse(text, j, why) || !j.is_object()) {
        Log::Error(fileName + ": not a JSON object");
        return false;
    }
    try {
        tags = j.value("tags", std::vector<std::string>{"Untagged"});
        layers = j.value("layers", std::vector<std::string>{"Default"});
        scenes = j.value("scenes", std::vector<std::string>{});
        if (j.contains("gravity")) gravity = {j["gravity"][0].get<float>(), j["gravity"][1].get<float>()};
        fixedTimestep = j.value("fixedTimestep", 0.02f);
        if (j.contains("canvasReference"))
            canvasReference = {j["canvasReference"][0].get<float>(), j["canvasReference"][1].get<float>()};
        size_t n = layers.size();
        collides.assign(n, std::vector<bool>(n, true));
        if (j.contains("collisionMatrix") && j["collisionMatrix"].contains("ignore")) {
            for (auto& pair : j["collisionMatrix"]["ignore"]) {
                auto a = std::find(layers.begin(), layers.end(), pair[0].get<std::string>());
                auto b = std::find(layers.begin(), layers.end(), pair[1].get<std::string>());
                if (a == layers.end() || b == layers.end()) {
                    Log::Error(fileName + ": /collisionMatrix/ignore: unknown layer");
                    return false;
                }
                size_t ia = a - layers.begin(), ib = b - layers.begin();
                collides[ia][ib] = collides[ib][ia] = false;
            }
        }
    } catch (const std::exception& e) {
        Log::Error(fileName + ": " + e.what());
        return false;
    }
    return true;
}

int Layers::NameToLayer(const std::string& name) {
    if (!World::HasCurrent()) return name == "Default" ? 0 : -1;
    auto& l = World::Current().project().layers;
    auto it = std::find(l.begin(), l.end(), name);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

std::string Layers::LayerToName(int layer) {
    if (!World::HasCurrent()) return layer == 0 ? "Default" : "";
    auto& l = World::Current().project().layers;
    return layer >= 0 && layer < static_cast<int>(l.size()) ? l[layer] : "";
}

// ---------------------------------------------------------------- time

float Time::deltaTime() { return World::Current().deltaTime; }
float Time::unscaledDeltaTime() { return World::Current().unscaledDeltaTime; }
float Time::timeScale() { return World::Current().timeScale; }
void Time::SetTimeScale(float s) { World::Current().timeScale = s < 0 ? 0 : s; }
double Time::time() { return World::Current().time; }
long Time::frameCount() { return World::Current().frameCount; }
float Time::fixedDeltaTime() { return World::Current().project().fixedTimestep; }

// ---------------------------------------------------------------- world

World::World(const std::string& assetRoot) {
    if (g_current) Log::Error("a second World was made while one exists; the newer one is current");
    g_current = this;
    Resources::SetRoot(assetRoot);
    Input::Reset();
    if (auto text = Resources::ReadText("project", ".json")) project_.Load(*text, "project.json");
    else Log::Error("project.json: missing under " + assetRoot);
    persistent_ = std::make_unique<Scene>();
    persistent_->name_ = "DontDestroyOnLoad";
    persistent_->loaded_ = true;
    persistent_->persistent_ = true;
    for (auto& [order, f] : Factories())
        if (auto s = f(*this)) systems_.push_back(std::move(s));
}

World::~World() {
    // Tear down scenes first (components may talk to systems in OnDestroy), then systems.
    for (auto& s : scenes_) UnloadSceneNow(s.get());
    UnloadSceneNow(persistent_.get());
    for (auto& r : routines_)
        if (r.handle) r.handle.destroy();
    routines_.clear();
    scenes_.clear();
    systems_.clear();
    if (g_current == this) g_current = nullptr;
}

World& World::Current() { return *g_current; }
bool World::HasCurrent() { return g_current != nullptr; }

void World::RegisterSystemFactory(SystemOrder order, SystemFactory f) { Factories().emplace(order, std::move(f)); }

std::vector<std::string> World::systemNames() const {
    std::vector<std::string> names;
    for (auto& s : systems_) names.push_back(s->name());
    return names;
}

float World::ClampFrameTime(float measured) {
    if (!(measured > 0)) return 1.0f / 60.0f;
    return measured > kMaxFrameTime ? kMaxFrameTime : measured;
}

Scene* World::FindScene(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->name_ == name && s->loaded_) return s.get();
    if (name == persistent_->name_) return persistent_.get();
    return nullptr;
}

Scene* World::CreateScene(const std::string& name, int buildIndex) {
    auto s = std::make_unique<Scene>();
    s->name_ = name;
    s->buildIndex_ = buildIndex;
    s->loaded_ = true;
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    if (!activeScene_) activeScene_ = raw;
    return raw;
}

void World::AddRoot(Scene* scene, std::shared_ptr<GameObject> obj) {
    if (!scene) scene = activeScene_ ? activeScene_ : persistent_.get();
    obj->parent_ = nullptr;
    obj->SetSceneRecursive(scene);
    scene->roots_.push_back(std::move(obj));
    StructureChanged();
}

void World::Register(Component* c) {
    c->createdFrame_ = frameCount;
    components_.push_back(c->weak_from_this());
    StructureChanged();
}

void World::AwakeTree(GameObject* root) {
    if (!root->activeInHierarchy()) return;
    // Copy lists: Awake may add components or children.
    auto comps = root->components_;
    for (auto& c : comps) {
        if (root->destroyed_) return;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (c->enabled_ && !c->enabledCalled_ && root->activeInHierarchy()) {
            c->enabledCalled_ = true;
            c->OnEnable();
        }
    }
    auto children = root->children_;
    for (auto& ch : children)
        if (ch->activeSelf_) AwakeTree(ch.get());
}

void World::ForEachComponent(const std::function<void(Component&)>& f) {
    size_t n = components_.size();
    for (size_t i = 0; i < n && i < components_.size(); ++i)
        if (auto c = components_[i].lock())
            if (c->gameObject() && c->gameObject()->scene()) f(*c);
}

void World::MarkDestroy(GameObject* obj, float delay) {
    if (!obj || obj->destroyed_) return;
    if (delay > 0) {
        delayed_.push_back({obj->weak_from_this(), static_cast<float>(time + delay)});
        return;
    }
    if (obj->pendingDestroy_) return;
    obj->pendingDestroy_ = true;
    pendingDestroy_.push_back(obj->weak_from_this());
}

void World::DestroyNow(GameObject* obj) {
    if (!obj || obj->destroyed_) return;
    obj->destroyed_ = true;
    // Children first, so that every component sees its parent still in place.
    auto children = obj->children_;
    for (auto& ch : children) DestroyNow(ch.get());
    for (auto& c : obj->components_)
        if (c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    for (auto& c : obj->components_) c->OnDestroy();
    StopRoutines(obj, nullptr);
    std::shared_ptr<GameObject> keep = obj->shared_from_this();
    auto removeFrom = [&](std::vector<std::shared_ptr<GameObject>>& list) {
        list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    };
    if (obj->parent_) removeFrom(obj->parent_->children_);
    else if (obj->scene_) removeFrom(obj->scene_->roots_);
    obj->parent_ = nullptr;
    obj->scene_ = nullptr;
    StructureChanged();
}

const std::vector<Component*>& World::FindComponents(const std::type_info& type, bool (*matches)(Component*)) {
    auto& cache = findCache_[std::type_index(type)];
    if (cache.version == structureVersion_) return cache.result;
    cache.result.clear();
    for (auto& w : components_) {
        auto c = w.lock();
        if (!c) continue;
        GameObject* o = c->gameObject();
        if (!o || !o->scene() || o->destroyed_ || !o->activeInHierarchy()) continue;
        if (matches(c.get())) cache.result.push_back(c.get());
    }
    cache.version = structureVersion_;
    return cache.result;
}

// ---------------------------------------------------------------- routines

RoutineHandle World::StartRoutine(GameObject* owner, const Component* starter, Routine r) {
    Routine::Handle h = r.Release();
    if (!h) return {};
    if (!owner || owner->destroyed_ || !owner->activeInHierarchy()) {
        h.destroy();  // an inactive object cannot run routines
        return {};
    }
    auto state = std::make_shared<RoutineState>();
    state->owner = owner->weak_from_this();
    routines_.push_back({owner->weak_from_this(), starter, h, state});
    size_t index = routines_.size() - 1;
    // Run at once up to the first wait.
    h.promise().resumeFrame = 0;
    h.promise().resumeAt = 0;
    bool finished = ResumeRoutine(index);
    if (finished) return {};
    return RoutineHandle(state);
}

void World::StopRoutines(GameObject* owner, const Component* starter) {
    // Only mark here: a routine may be stopping itself while it runs. The frames are
    // destroyed in the routine step, never resumed again.
    for (auto& r : routines_) {
        auto o = r.owner.lock();
        if (o.get() == owner && (!starter || r.starter == starter)) {
            r.owner.reset();
            if (r.state) r.state->stopped = true;
        }
    }
}

namespace {
Routine::Handle Innermost(Routine::Handle h) {
    while (h.promise().child) h = h.promise().child;
    return h;
}
Routine::Handle ParentOf(Routine::Handle top, Routine::Handle child) {
    for (Routine::Handle h = top; h.promise().child; h = h.promise().child)
        if (h.promise().child == child) return h;
    return {};
}
}  // namespace

// Resumes the innermost routine of entry `index`; returns true when the entry finished.
bool World::ResumeRoutine(size_t index) {
    Routine::Handle top = routines_[index].handle;
    Routine::Handle h = Innermost(top);
    GameObject* outerOwner = runningOwner_;
    runningOwner_ = routines_[index].owner.lock().get();
    struct Restore {
        GameObject*& slot;
        GameObject* value;
        ~Restore() { slot = value; }
    } restore{runningOwner_, outerOwner};
    h.resume();
    // Unwind finished nested routines into their parents, within this frame.
    while (true) {
        top = routines_[index].handle;  // the vector may have grown
        if (!top) return true;
        Routine::Handle inner = Innermost(top);
        if (!inner.done()) return false;
        if (inner == top) {
            top.destroy();
            routines_[index].handle = {};
            return true;
        }
        Routine::Handle parent = ParentOf(top, inner);
        parent.promise().child = {};
        // The nested awaiter in the parent's frame destroys the child once resumed.
        if (routines_[index].owner.expired()) return false;
        runningOwner_ = routines_[index].owner.lock().get();
        parent.resume();
    }
}

void World::RunRoutines() {
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        auto& r = routines_[i];
        if (!r.handle) continue;
        auto owner = r.owner.lock();
        if (!owner || owner->destroyed_ || !owner->activeInHierarchy()) continue;
        if (r.state && r.state->stopped) continue;
        Routine::Handle inner = Innermost(r.handle);
        auto& p = inner.promise();
        if (frameCount < p.resumeFrame) continue;
        if (time + 1e-6 < p.resumeAt) continue;
        if (!p.awaiting.expired()) {
            if (RoutineHandle(p.awaiting).running()) continue;
            p.awaiting.reset();
        }
        ResumeRoutine(i);
    }
    // Sweep finished, stopped and orphaned routines.
    for (auto& r : routines_) {
        if (!r.handle) continue;
        auto owner = r.owner.lock();
        if (!owner || owner->destroyed_ || !owner->activeInHierarchy() || (r.state && r.state->stopped)) {
            r.handle.destroy();
            r.handle = {};
        }
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.handle; }),
                    routines_.end());
}

// ---------------------------------------------------------------- frame

void World::Frame(float dt) {
    unscaledDeltaTime = dt;
    deltaTime = dt * timeScale;
    time += deltaTime;
    ++frameCount;

    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); };
    const auto t0 = Clock::now();
    Input::BeginFrame();
    for (auto& s : systems_) s->OnInputStep();
    const auto t1 = Clock::now();
    for (auto& s : systems_) s->OnPhysicsStep(deltaTime);

    // Start, then Update. Components made during this frame wait for the next one.
    size_t n = components_.size();
    for (size_t i = 0; i < n; ++i) {
        auto c = components_[i].lock();
        if (!c || c->started_ || c->createdFrame_ >= frameCount || !c->awoken_) continue;
        if (!c->gameObject()->scene() || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    for (size_t i = 0; i < n; ++i) {
        auto c = components_[i].lock();
        if (!c || !c->started_ || c->createdFrame_ >= frameCount) continue;
        GameObject* o = c->gameObject();
        if (!o->scene() || o->destroyed_ || !c->isActiveAndEnabled()) continue;
        c->Update();
    }

    RunRoutines();
    for (auto& s : systems_) s->OnLateUpdate();
    const auto t2 = Clock::now();
    for (auto& s : systems_) s->OnRender();
    const auto t3 = Clock::now();
    EndOfFrame();
    for (auto& s : systems_) s->OnEndOfFrame();
    const auto t4 = Clock::now();
    lastFrameTimes = {seconds(t0, t1), seconds(t1, t2) + seconds(t3, t4), seconds(t2, t3)};
}

void World::EndOfFrame() {
    for (auto& d : delayed_) {
        auto o = d.obj.lock();
        if (o && time + 1e-6 >= d.remaining) {
            MarkDestroy(o.get(), 0);
            d.obj.reset();
        }
    }
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](auto& d) { return d.obj.expired(); }),
                   delayed_.end());
    // Destroying may queue more destroys (OnDestroy); drain them all.
    while (!pendingDestroy_.empty()) {
        auto batch = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        for (auto& w : batch)
            if (auto o = w.lock()) DestroyNow(o.get());
    }

    auto requests = std::move(sceneRequests_);
    sceneRequests_.clear();
    for (auto& r : requests) {
        if (r.load) LoadSceneNow(r.name, r.mode);
        else if (Scene* s = FindScene(r.name)) UnloadSceneNow(s);
    }

    // Compact the component list now and then.
    size_t dead = 0;
    for (auto& w : components_) dead += w.expired();
    if (dead > 64 && dead * 4 > components_.size())
        components_.erase(std::remove_if(components_.begin(), components_.end(), [](auto& w) { return w.expired(); }),
                          components_.end());
}

void World::RequestLoad(const std::string& name, LoadSceneMode mode) { sceneRequests_.push_back({true, name, mode}); }
void World::RequestUnload(const std::string& name) { sceneRequests_.push_back({false, name, LoadSceneMode::Single}); }

void World::UnloadSceneNow(Scene* scene) {
    if (!scene) return;
    auto roots = scene->roots_;
    for (auto& r : roots) DestroyNow(r.get());
    scene->loaded_ = false;
    for (auto& s : systems_) s->OnSceneUnloaded(*scene);
    if (scene->persistent_) return;
    if (activeScene_ == scene) activeScene_ = nullptr;
    scenes_.erase(std::remove_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == scene; }),
                  scenes_.end());
    if (!activeScene_ && !scenes_.empty()) activeScene_ = scenes_.front().get();
}

// Scene files are built by the loader (scene_loader.cpp).
bool LoadSceneFile(World& world, const std::string& name, Scene* into);

bool World::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    int index = -1;
    for (size_t i = 0; i < project_.scenes.size(); ++i)
        if (project_.scenes[i] == name) index = static_cast<int>(i);
    if (!Resources::Exists("Scenes/" + name, ".json")) {
        Log::Error("Scenes/" + name + ".json: scene not found");
        return false;
    }
    if (mode == LoadSceneMode::Single) {
        auto old = std::vector<Scene*>();
        for (auto& s : scenes_) old.push_back(s.get());
        for (auto* s : old) UnloadSceneNow(s);
        activeScene_ = nullptr;
    }
    Scene* scene = CreateScene(name, index);
    if (mode == LoadSceneMode::Single) activeScene_ = scene;
    if (!LoadSceneFile(*this, name, scene)) {
        UnloadSceneNow(scene);
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- game-facing functions

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { World::Current().RequestLoad(name, mode); }
void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    auto& order = World::Current().project().scenes;
    if (buildIndex < 0 || buildIndex >= static_cast<int>(order.size())) {
        Log::Error("no scene at build index " + std::to_string(buildIndex));
        return;
    }
    LoadScene(order[buildIndex], mode);
}
void SceneManager::UnloadScene(const std::string& name) { World::Current().RequestUnload(name); }
Scene* SceneManager::GetActiveScene() { return World::Current().activeScene(); }
Scene* SceneManager::GetSceneByName(const std::string& name) { return World::Current().FindScene(name); }
int SceneManager::sceneCount() { return static_cast<int>(World::Current().scenes().size()); }
Scene* SceneManager::GetSceneAt(int i) {
    auto& s = World::Current().scenes();
    return i >= 0 && i < static_cast<int>(s.size()) ? s[i].get() : nullptr;
}
const std::vector<std::string>& SceneManager::BuildOrder() { return World::Current().project().scenes; }

GameObject* CreateGameObject(const std::string& name, Transform* parent) {
    World& w = World::Current();
    auto obj = std::make_shared<GameObject>(name);
    GameObject* raw = obj.get();
    if (parent) {
        w.AddRoot(parent->gameObject()->scene(), obj);
        raw->transform().SetParent(parent, false);
    } else {
        w.AddRoot(nullptr, obj);
    }
    return raw;
}

void Destroy(GameObject* obj, float delay) {
    if (obj) World::Current().MarkDestroy(obj, delay);
}
void Destroy(const Ref<GameObject>& obj, float delay) { Destroy(obj.get(), delay); }

void DontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    World& w = World::Current();
    GameObject* root = obj;
    while (root->parentObject()) root = root->parentObject();
    Scene* from = root->scene();
    if (!from || from == w.persistentScene()) return;
    root->transform().SetParent(nullptr, true);
    auto keep = root->shared_from_this();
    // Move from its scene's roots to the persistent scene's.
    auto& roots = const_cast<std::vector<std::shared_ptr<GameObject>>&>(from->roots());
    roots.erase(std::remove(roots.begin(), roots.end(), keep), roots.end());
    w.AddRoot(w.persistentScene(), keep);
}

bool KeepSingleAcrossScenes(GameObject* obj, bool& instanceExists) {
    if (instanceExists) {
        obj->SetActive(false);
        Destroy(obj);
        return false;
    }
    DontDestroyOnLoad(obj);
    instanceExists = true;
    return true;
}

const std::vector<Component*>& FindComponentsOfType(const std::type_info& type, bool (*matches)(Component*)) {
    return World::Current().FindComponents(type, matches);
}

namespace {
template <class F>
void ForEachLoadedObject(F&& f) {
    World& w = World::Current();
    std::vector<Scene*> scenes;
    for (auto& s : w.scenes()) scenes.push_back(s.get());
    scenes.push_back(w.persistentScene());
    for (Scene* s : scenes) {
        std::vector<GameObject*> stack;
        for (auto it = s->roots().rbegin(); it != s->roots().rend(); ++it) stack.push_back(it->get());
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            if (!o->activeSelf()) continue;
            if (f(o)) return;
            auto& ch = o->children();
            for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(it->get());
        }
    }
}
}  // namespace

GameObject* FindWithTag(const std::string& tag) {
    GameObject* found = nullptr;
    ForEachLoadedObject([&](GameObject* o) {
        if (o->tag == tag) found = o;
        return found != nullptr;
    });
    return found;
}

std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    ForEachLoadedObject([&](GameObject* o) {
        if (o->tag == tag) out.push_back(o);
        return false;
    });
    return out;
}

GameObject* FindObject(const std::string& nameOrPath) {
    GameObject* found = nullptr;
    bool isPath = nameOrPath.find('/') != std::string::npos;
    ForEachLoadedObject([&](GameObject* o) {
        if (isPath ? o->Path() == nameOrPath : o->name == nameOrPath) found = o;
        return found != nullptr;
    });
    return found;
}
