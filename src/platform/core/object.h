// The scene model: game objects with a transform, a hierarchy and components.
// Objects are owned by their scene (or parent); everyone else holds weak Ref<T> handles
// that read as unset once the object is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/math.h"

class GameObject;
class Component;
class Scene;
class World;
struct TypeInfo;
struct Collision2D;
class Collider2D;

// Weak handle to a game object or component. `if (ref)` is the existence test.
template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p);
    Ref(std::weak_ptr<T> w) : ptr_(std::move(w)), raw_(ptr_.lock().get()) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : ptr_(o.weak()), raw_(o.get()) {}

    // The pointer is kept beside the weak one: reading it costs a look at the count, not
    // a lock and release (behaviours read their references many times a frame).
    T* get() const { return ptr_.expired() ? nullptr : raw_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return !ptr_.expired(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    void reset() {
        ptr_.reset();
        raw_ = nullptr;
    }
    const std::weak_ptr<T>& weak() const { return ptr_; }

  private:
    std::weak_ptr<T> ptr_;
    T* raw_ = nullptr;
};

class Transform {
  public:
    explicit Transform(GameObject* owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject* gameObject() const { return owner_; }

    // Local placement, relative to the parent.
    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
    void SetLocalPosition(Vector3 p);
    void SetLocalRotation(Quaternion q);
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    void SetLocalScale(Vector3 s);

    // World placement.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    Vector3 lossyScale() const;
    void SetPosition(Vector3 p);
    void SetRotation(Quaternion q);
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    // Turns the object by Euler angles about its own axes.
    void Rotate(Vector3 eulerDeg) { SetLocalRotation(::Rotate(localRotation_, eulerDeg)); }

    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;
    Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
    Vector3 up() const { return rotation() * Vector3{0, 1, 0}; }
    Vector3 right() const { return rotation() * Vector3{1, 0, 0}; }
    // True when the object is drawn mirrored (odd number of negative scale axes in x/y,
    // or a y rotation of 180 degrees).
    bool IsMirrored() const;

    // Hierarchy.
    Transform* parent() const;
    // worldPositionStays keeps the world placement; otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    // Path of child names separated by '/', e.g. "Sprite/eye2/eye3".
    Transform* Find(std::string_view path) const;

    // Bumped on every write to this transform's local values; systems use it to notice
    // teleports and rescales cheaply.
    unsigned version() const { return version_; }
    // Changes whenever the world placement may have: on a write to this transform or to
    // any ancestor, and on re-parenting. Never repeats, so one comparison is enough.
    uint64_t placementSerial() const { return placementSerial_; }

  private:
    friend class GameObject;
    friend class World;
    // A fresh serial for this transform and everything below it.
    void PlacementChanged();
    static uint64_t NextPlacementSerial();
    GameObject* owner_;
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1, 1, 1};
    unsigned version_ = 0;
    uint64_t placementSerial_ = NextPlacementSerial();
};

// Base of every component: engine parts (bodies, colliders, renderers, widgets) and the
// game's behaviours. The engine calls the hooks below; all default to doing nothing.
class Component : public std::enable_shared_from_this<Component> {
  public:
    virtual ~Component();
    virtual const TypeInfo& Type() const = 0;

    GameObject* gameObject() const { return owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool e);
    bool isActiveAndEnabled() const;

    // When created (object instantiated or its scene loaded, once it is active).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // Before the first frame in which the component is active and enabled.
    virtual void Start() {}
    // Each frame while active and enabled.
    virtual void Update() {}
    // Physics contacts, delivered after the physics step.
    virtual void OnCollisionEnter2D(const Collision2D&) {}
    virtual void OnCollisionExit2D(const Collision2D&) {}
    virtual void OnTriggerEnter2D(Collider2D&) {}
    virtual void OnTriggerExit2D(Collider2D&) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnDestroy() {}

    // For engine systems that mirror an object's placement or layer (the physics): once
    // followed, OnObjectMoved runs after every write that may change the object's world
    // placement (its own, an ancestor's, a new parent) and after a change of its layer, so
    // the system looks again at these objects only rather than at all of them each step.
    // It must not write placements itself.
    void FollowObject(bool follow);
    virtual void OnObjectMoved() {}

    // Engine bookkeeping.
    bool started() const { return started_; }
    bool awoken() const { return awoken_; }
    long createdFrame() const { return createdFrame_; }

  private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool started_ = false;
    bool awoken_ = false;
    bool enabledCalled_ = false;
    bool parked_ = false;  // not startable when last looked at: out of the start list
    bool listed_ = false;  // in the start list
    bool following_ = false;
    long createdFrame_ = 0;
    unsigned long long order_ = 0;  // creation order
};

// An object's tag: reads as a string; a write tells the world, which keeps finding by tag
// indexed.
class Tag {
  public:
    Tag() = default;
    Tag(std::string value) : value_(std::move(value)) {}
    Tag(const Tag& other) : value_(other.value_) {}
    Tag& operator=(std::string value);
    Tag& operator=(const Tag& other) { return *this = other.value_; }

    const std::string& str() const { return value_; }
    operator const std::string&() const { return value_; }
    friend bool operator==(const Tag& a, std::string_view b) { return a.value_ == b; }

  private:
    std::string value_;
};

class GameObject : public std::enable_shared_from_this<GameObject> {
  public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    std::string name;
    Tag tag{"Untagged"};
    bool CompareTag(std::string_view t) const { return tag == t; }

    int layer() const { return layer_; }
    void SetLayer(int layer);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Scene* scene() const { return scene_; }
    GameObject* parentObject() const { return parent_; }
    bool pendingDestroy() const { return pendingDestroy_; }

    // Components.
    template <class T>
    T* AddComponent() {
        auto c = std::make_shared<T>();
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    void AttachComponent(std::shared_ptr<Component> c);
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) return p;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto p = dynamic_cast<T*>(c.get())) out.push_back(p);
        return out;
    }
    // This object first, then its descendants depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto p = o->GetComponent<T>()) return p;
        return nullptr;
    }
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }

    // Object path from its scene root, e.g. "Canvas/StartPanel/Button".
    std::string Path() const;

  private:
    friend class Transform;
    friend class Component;
    friend class World;
    friend class Scene;
    void PropagateActive(bool wasActive);
    void SetSceneRecursive(Scene* s);
    void TellFollowers();

    Transform transform_{this};
    int followers_ = 0;  // components following this object (FollowObject); outlives them
    std::vector<std::shared_ptr<Component>> components_;
    std::vector<std::shared_ptr<GameObject>> children_;
    GameObject* parent_ = nullptr;
    Scene* scene_ = nullptr;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool pendingDestroy_ = false;
    bool destroyed_ = false;
};

template <class T>
Ref<T>::Ref(T* p) {
    if (!p) return;
    if constexpr (std::is_base_of_v<GameObject, T>) {
        ptr_ = std::static_pointer_cast<T>(p->shared_from_this());
        raw_ = p;
    } else {
        auto base = p->weak_from_this().lock();
        if (base) {
            ptr_ = std::shared_ptr<T>(base, p);
            raw_ = p;
        }
    }
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy())
        if (auto p = GetComponent<T>()) return p;
    for (auto& ch : children_)
        if (includeInactive || ch->activeInHierarchy())
            if (auto p = ch->GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (auto* p : GetComponents<T>()) out.push_back(p);
    for (auto& ch : children_) {
        auto sub = ch->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}
