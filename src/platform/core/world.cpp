// The engine core: the current world, its systems, the frame in its fixed order, object
// lifecycle (registration, wake-up, destruction) and the end of the frame.
#include "platform/core/world.h"

#include <algorithm>
#include <chrono>
#include <map>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/resources.h"

namespace {
World* g_current = nullptr;

std::multimap<SystemOrder, World::SystemFactory>& Factories() {
    static std::multimap<SystemOrder, World::SystemFactory> f;
    return f;
}

// Whether the frame must call `c`'s Update: its type has one of its own, or its type entry
// was made for another class (a subclass reusing its base's entry), which may add one.
bool HasUpdate(const Component& c) {
    const TypeInfo& t = c.Type();
    return t.hasUpdate || !t.cppType || *t.cppType != typeid(c);
}

template <class Entry>
void DropExpired(std::vector<Entry>& list) {
    list.erase(std::remove_if(list.begin(), list.end(), [](auto& w) { return w.expired(); }),
               list.end());
}
}  // namespace

World::World(const std::string& assetRoot) {
    if (g_current) Log::Error("a second World was made while one exists; the newer one is current");
    g_current = this;
    Resources::SetRoot(assetRoot);
    Input::Reset();
    if (auto text = Resources::ReadText("project", ".json"))
        project_.Load(*text, "project.json");
    else
        Log::Error("project.json: missing under " + assetRoot);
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

void World::RegisterSystemFactory(SystemOrder order, SystemFactory f) {
    Factories().emplace(order, std::move(f));
}

std::vector<std::string> World::systemNames() const {
    std::vector<std::string> names;
    for (auto& s : systems_) names.push_back(s->name());
    return names;
}

float World::ClampFrameTime(float measured) {
    if (!(measured > 0)) return 1.0f / 60.0f;
    return measured > kMaxFrameTime ? kMaxFrameTime : measured;
}

void World::AddRoot(Scene* scene, std::shared_ptr<GameObject> obj) {
    if (!scene) scene = activeScene_ ? activeScene_ : persistent_.get();
    if (obj->parent_) {
        obj->parent_ = nullptr;
        obj->transform().PlacementChanged();
    }
    obj->SetSceneRecursive(scene);
    scene->roots_.push_back(std::move(obj));
    StructureChanged();
}

void World::Register(Component* c) {
    c->createdFrame_ = frameCount;
    c->order_ = nextOrder_++;
    c->listed_ = true;
    std::weak_ptr<Component> w = c->weak_from_this();
    components_.push_back(w);
    unstarted_.push_back({c->order_, w});
    for (uint32_t i : MembershipOf(c).inCaches) findCaches_[i].members.push_back(w);
    if (HasUpdate(*c)) updating_.push_back({std::move(w), c});
    StructureChanged();
}

void World::Unpark(Component* c) {
    if (!c->parked_) return;
    c->parked_ = false;
    if (c->listed_) return;  // parked in this frame's start pass, still in place
    auto at =
        std::upper_bound(unstarted_.begin(), unstarted_.end(), c->order_,
                         [](unsigned long long o, const Unstarted& u) { return o < u.order; });
    unstarted_.insert(at, {c->order_, c->weak_from_this()});
    c->listed_ = true;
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
            EnabledChanged(c.get(), true);
            c->OnEnable();
        }
        Unpark(c.get());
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
            EnabledChanged(c.get(), false);
            c->OnDisable();
        }
    for (auto& c : obj->components_) c->OnDestroy();
    destroyedComponents_ += obj->components_.size();
    StopRoutines(obj, nullptr);
    std::shared_ptr<GameObject> keep = obj->shared_from_this();
    auto removeFrom = [&](std::vector<std::shared_ptr<GameObject>>& list) {
        list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    };
    if (obj->parent_)
        removeFrom(obj->parent_->children_);
    else if (obj->scene_)
        removeFrom(obj->scene_->roots_);
    obj->parent_ = nullptr;
    obj->scene_ = nullptr;
    StructureChanged();
}

void World::Frame(float dt) {
    unscaledDeltaTime = dt;
    deltaTime = dt * timeScale;
    time += deltaTime;
    ++frameCount;

    using Clock = std::chrono::steady_clock;
    auto seconds = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double>(b - a).count();
    };
    const auto t0 = Clock::now();
    Input::BeginFrame();
    for (auto& s : systems_) s->OnInputStep();
    const auto t1 = Clock::now();
    for (auto& s : systems_) s->OnPhysicsStep(deltaTime);

    // Start, then Update. Components made during this frame wait for the next one. A Start
    // may enable others: those made later start in this pass, those made earlier in the
    // next frame, as in a walk over every component. Nothing leaves the list mid-pass.
    size_t updating = updating_.size();
    bool listChanged = false;
    for (size_t i = 0; i < unstarted_.size(); ++i) {
        auto c = unstarted_[i].component.lock();
        if (!c || c->started_) {
            listChanged = true;
            continue;
        }
        if (c->createdFrame_ >= frameCount) continue;
        if (!c->awoken_ || !c->gameObject()->scene() || !c->isActiveAndEnabled()) {
            c->parked_ = true;  // until AwakeTree or SetEnabled unparks it
            listChanged = true;
            continue;
        }
        c->started_ = true;
        listChanged = true;
        c->Start();
        // Components unparked by the Start and made before this one went in before it.
        while (unstarted_[i].order != c->order_) ++i;
    }
    if (listChanged)
        unstarted_.erase(std::remove_if(unstarted_.begin(), unstarted_.end(),
                                        [](Unstarted& u) {
                                            auto c = u.component.lock();
                                            if (c && !c->started_ && !c->parked_) return false;
                                            if (c) c->listed_ = false;
                                            return true;
                                        }),
                         unstarted_.end());
    for (size_t i = 0; i < updating; ++i) {
        if (updating_[i].expired()) continue;
        Component* c = updating_[i].raw;
        if (!c->started_ || c->createdFrame_ >= frameCount) continue;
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
    delayed_.erase(
        std::remove_if(delayed_.begin(), delayed_.end(), [](auto& d) { return d.obj.expired(); }),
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
        if (r.load)
            LoadSceneNow(r.name, r.mode);
        else if (Scene* s = FindScene(r.name))
            UnloadSceneNow(s);
    }

    // Compact the component lists when many have gone: looked at after destroys, and now
    // and then for components that went without one (objects never placed in a scene).
    if (destroyedComponents_ > 64 || frameCount % 64 == 0) {
        destroyedComponents_ = 0;
        size_t dead = 0;
        for (auto& w : components_) dead += w.expired();
        if (dead > 64 && dead * 4 > components_.size()) {
            DropExpired(components_);
            DropExpired(updating_);
        }
    }
}
