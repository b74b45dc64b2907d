// Scenes: creating, loading and unloading them (at the end of the frame for game code),
// the active scene, and moving objects between scenes.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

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

void World::RequestLoad(const std::string& name, LoadSceneMode mode) {
    sceneRequests_.push_back({true, name, mode});
}
void World::RequestUnload(const std::string& name) {
    sceneRequests_.push_back({false, name, LoadSceneMode::Single});
}

void World::UnloadSceneNow(Scene* scene) {
    if (!scene) return;
    auto roots = scene->roots_;
    for (auto& r : roots) DestroyNow(r.get());
    scene->loaded_ = false;
    for (auto& s : systems_) s->OnSceneUnloaded(*scene);
    if (scene->persistent_) return;
    if (activeScene_ == scene) activeScene_ = nullptr;
    scenes_.erase(
        std::remove_if(scenes_.begin(), scenes_.end(), [&](auto& s) { return s.get() == scene; }),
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
    for (auto& s : systems_) s->OnSceneLoaded(*scene);
    return true;
}

// ---------------------------------------------------------------- game-facing functions

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    World::Current().RequestLoad(name, mode);
}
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
Scene* SceneManager::GetSceneByName(const std::string& name) {
    return World::Current().FindScene(name);
}
int SceneManager::sceneCount() { return static_cast<int>(World::Current().scenes().size()); }
Scene* SceneManager::GetSceneAt(int i) {
    auto& s = World::Current().scenes();
    return i >= 0 && i < static_cast<int>(s.size()) ? s[i].get() : nullptr;
}
const std::vector<std::string>& SceneManager::BuildOrder() {
    return World::Current().project().scenes;
}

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
