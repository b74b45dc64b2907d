// Scenes, templates and the operations game code uses on the scene model: loading
// scenes, copying templates, destroying and finding objects.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"

enum class LoadSceneMode { Single, Additive };

// Named layers of the project file (index = layer number).
namespace Layers {
int NameToLayer(const std::string& name);  // -1 if unknown
std::string LayerToName(int layer);        // "" if unknown
}  // namespace Layers

class Scene {
  public:
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }

  private:
    friend class World;
    friend class GameObject;
    friend class Transform;
    std::string name_;
    int buildIndex_ = -1;
    bool loaded_ = false;
    bool persistent_ = false;
    std::vector<std::shared_ptr<GameObject>> roots_;
};

// A reference to an object template by resource path ("RopeObject", "Effects/Hit").
// Parsed once and cached; copying into the scene builds fresh objects each time.
struct TemplateRef {
    std::string path;
    TemplateRef() = default;
    TemplateRef(std::string p) : path(std::move(p)) {}
    TemplateRef(const char* p) : path(p) {}
    bool empty() const { return path.empty(); }
    bool operator==(const TemplateRef&) const = default;
};

namespace SceneManager {
// Loads take effect at the end of the frame.
void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
void UnloadScene(const std::string& name);
Scene* GetActiveScene();
Scene* GetSceneByName(const std::string& name);
int sceneCount();  // loaded scenes, the persistent one not counted
Scene* GetSceneAt(int index);
// Scene names in build order (index 0 is the launch scene), from the project file.
const std::vector<std::string>& BuildOrder();
}  // namespace SceneManager

// Copies a template into the active scene (or under `parent`). "When created" runs at
// once; the first frame of the copy is the next frame. Returns nullptr (after an error
// line) when the template cannot be loaded.
GameObject* Instantiate(const TemplateRef& tmpl, Transform* parent = nullptr);
GameObject* Instantiate(const TemplateRef& tmpl, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);
// Reads and parses a template into the cache now (a scene load), so that the first copy
// made in play costs no file read or parse. Quiet: a template that does not load is left
// for Instantiate to report. True when it is cached.
bool PreloadTemplate(const TemplateRef& tmpl);
// A template copy built ahead of its time (a scene load, for a copy the first frame makes):
// its objects and components are made and their fields read, but nothing of it is in the
// world yet (not registered, woken or in a scene), so preparing it changes nothing the game
// sees. Instantiate(std::move(copy), parent) then does the rest, exactly as
// Instantiate(tmpl, parent) would at that moment, without building anything.
struct PreparedCopy {
    std::string path;
    std::shared_ptr<GameObject> root;
    std::vector<Component*> components;  // in the order they were attached
    explicit operator bool() const { return root != nullptr; }
};
// Quiet like PreloadTemplate: a template that does not build gives an empty copy, which
// Instantiate takes as no copy (nullptr); copying the template itself reports the fault.
PreparedCopy PrepareCopy(const TemplateRef& tmpl);
GameObject* Instantiate(PreparedCopy&& copy, Transform* parent = nullptr);
// A new empty object at the top level of the active scene, or under `parent`.
GameObject* CreateGameObject(const std::string& name, Transform* parent = nullptr);

// Destroys at the end of this frame, or after `delaySeconds` of scaled time.
void Destroy(GameObject* obj, float delaySeconds = 0);
void Destroy(const Ref<GameObject>& obj, float delaySeconds = 0);
// Moves a top-level object into the persistent scene that survives scene loads.
void DontDestroyOnLoad(GameObject* obj);
// For single players kept across scene loads: the first caller is kept (and `instanceExists`
// set); a later copy is switched off at once, so nobody finds it, and destroyed. Returns
// whether `obj` is the one kept.
bool KeepSingleAcrossScenes(GameObject* obj, bool& instanceExists);

// Finding. Only components of active objects in loaded scenes, a disabled component
// included (it is still there to be switched on); in a stable order: scene load order,
// then creation order.
// The cached list stays valid until the scene structure next changes.
const std::vector<Component*>& FindComponentsOfType(const std::type_info& type,
                                                    bool (*matches)(Component*));
template <class T>
std::vector<T*> FindObjectsOfType() {
    const auto& raw = FindComponentsOfType(
        typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
    std::vector<T*> out;
    out.reserve(raw.size());
    for (auto* c : raw) out.push_back(static_cast<T*>(dynamic_cast<T*>(c)));
    return out;
}
template <class T>
T* FindObjectOfType() {
    const auto& raw = FindComponentsOfType(
        typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
    return raw.empty() ? nullptr : static_cast<T*>(dynamic_cast<T*>(raw.front()));
}
// The enabled components of type T on active objects of loaded scenes, in creation order,
// from a list the world keeps as components are enabled and disabled: for the systems that
// walk them every frame (drawing, animating), which would otherwise scan the scene.
const std::vector<Component*>& EnabledComponentsOfType(const std::type_info& type,
                                                       bool (*matches)(Component*));
template <class T>
std::vector<T*> EnabledObjectsOfType() {
    const auto& raw = EnabledComponentsOfType(
        typeid(T), [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
    std::vector<T*> out;
    out.reserve(raw.size());
    for (auto* c : raw) out.push_back(static_cast<T*>(c));
    return out;
}
GameObject* FindWithTag(const std::string& tag);
std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
// By name (first active object of that name) or by path "Canvas/StartPanel".
GameObject* FindObject(const std::string& nameOrPath);

// Every loaded scene's objects (path, name, tag, layer, active, placement, components with
// their serialised fields) as indented JSON text, the persistent scene last.
std::string DumpScenes();
