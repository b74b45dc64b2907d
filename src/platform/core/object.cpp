// Transforms, components and game objects.
#include "platform/core/object.h"

#include <algorithm>

#include "platform/core/scene.h"
#include "platform/core/world.h"

// ---------------------------------------------------------------- Transform

// Writing the value already there changes nothing: the version stays, so the physics,
// the renderer and the UI do not redo their work for objects that are set to the same
// placement every frame (a placed rope's collider, for one).
void Transform::SetLocalPosition(Vector3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    ++version_;
    PlacementChanged();
}
void Transform::SetLocalRotation(Quaternion q) {
    q = q.Normalized();
    if (q == localRotation_) return;
    localRotation_ = q;
    ++version_;
    PlacementChanged();
}
void Transform::SetLocalScale(Vector3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    ++version_;
    PlacementChanged();
}

uint64_t Transform::NextPlacementSerial() {
    static uint64_t last = 0;  // objects are made and moved on the main thread only
    return ++last;
}

// Pushed down on write, so that reading it stays one load: placements are read far more
// often than they are written (every collider and body each physics step).
void Transform::PlacementChanged() {
    const uint64_t serial = NextPlacementSerial();
    placementSerial_ = serial;
    if (owner_->followers_) owner_->TellFollowers();
    if (owner_->children_.empty()) return;
    static auto* stack = new std::vector<GameObject*>;  // reused; never destroyed at exit
    stack->clear();
    for (auto& ch : owner_->children_) stack->push_back(ch.get());
    while (!stack->empty()) {
        GameObject* o = stack->back();
        stack->pop_back();
        o->transform_.placementSerial_ = serial;
        if (o->followers_) o->TellFollowers();
        for (auto& ch : o->children_) stack->push_back(ch.get());
    }
}

Transform* Transform::parent() const {
    return owner_->parent_ ? &owner_->parent_->transform_ : nullptr;
}

Vector3 Transform::TransformPoint(Vector3 p) const {
    Vector3 inParent = localPosition_ + localRotation_ * Vector3::Scale(localScale_, p);
    if (auto* par = parent()) return par->TransformPoint(inParent);
    return inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 w) const {
    Vector3 inParent = parent() ? parent()->InverseTransformPoint(w) : w;
    Vector3 r = localRotation_.Inverse() * (inParent - localPosition_);
    auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : 0.f; };
    return {div(r.x, localScale_.x), div(r.y, localScale_.y), div(r.z, localScale_.z)};
}

Vector3 Transform::position() const {
    if (auto* par = parent()) return par->TransformPoint(localPosition_);
    return localPosition_;
}

Quaternion Transform::rotation() const {
    if (auto* par = parent()) return (par->rotation() * localRotation_).Normalized();
    return localRotation_;
}

Vector3 Transform::lossyScale() const {
    if (auto* par = parent()) return Vector3::Scale(par->lossyScale(), localScale_);
    return localScale_;
}

void Transform::SetPosition(Vector3 p) {
    SetLocalPosition(parent() ? parent()->InverseTransformPoint(p) : p);
}

void Transform::SetRotation(Quaternion q) {
    SetLocalRotation(parent() ? parent()->rotation().Inverse() * q : q);
}

bool Transform::IsMirrored() const {
    Vector3 o = TransformPoint({0, 0, 0});
    Vector3 ex = TransformPoint({1, 0, 0}) - o;
    Vector3 ey = TransformPoint({0, 1, 0}) - o;
    return ex.x * ey.y - ex.y * ey.x < 0;
}

int Transform::childCount() const { return static_cast<int>(owner_->children_.size()); }

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return &owner_->children_[index]->transform_;
}

int Transform::GetSiblingIndex() const {
    const auto& list = owner_->parent_
                           ? owner_->parent_->children_
                           : (owner_->scene_ ? owner_->scene_->roots() : owner_->children_);
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == owner_) return static_cast<int>(i);
    return 0;
}

Transform* Transform::Find(std::string_view path) const {
    const GameObject* cur = owner_;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty()) continue;
        const GameObject* next = nullptr;
        for (auto& ch : cur->children_)
            if (ch->name == seg) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return const_cast<Transform*>(&cur->transform_);
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    GameObject* self = owner_;
    GameObject* np = newParent ? newParent->owner_ : nullptr;
    if (np == self->parent_) return;
    for (GameObject* a = np; a; a = a->parent_)
        if (a == self) return;  // would make a cycle

    Vector3 wp = position();
    Quaternion wr = rotation();
    Vector3 ws = lossyScale();
    bool wasActive = self->activeInHierarchy();

    // Take ownership out of the old place.
    std::shared_ptr<GameObject> keep = self->shared_from_this();
    auto removeFrom = [&](std::vector<std::shared_ptr<GameObject>>& list) {
        list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    };
    if (self->parent_)
        removeFrom(self->parent_->children_);
    else if (self->scene_)
        removeFrom(self->scene_->roots_);

    Scene* scene = np ? np->scene_ : self->scene_;
    self->parent_ = np;
    if (np)
        np->children_.push_back(keep);
    else if (scene)
        scene->roots_.push_back(keep);
    self->SetSceneRecursive(scene);

    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vector3 ps = newParent ? newParent->lossyScale() : Vector3{1, 1, 1};
        auto div = [](float a, float b) { return std::fabs(b) > 1e-12f ? a / b : a; };
        SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
    }
    ++version_;
    PlacementChanged();
    if (World::HasCurrent()) World::Current().StructureChanged();
    self->PropagateActive(wasActive);
}

// ---------------------------------------------------------------- Component

Component::~Component() {
    if (enabledCalled_ && World::HasCurrent()) World::Current().ForgetEnabled(this);
}

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const {
    return enabled_ && owner_ && owner_->activeInHierarchy();
}

void Component::SetEnabled(bool e) {
    if (enabled_ == e) return;
    enabled_ = e;
    if (World::HasCurrent()) {
        World::Current().StructureChanged();
        if (e) World::Current().Unpark(this);
    }
    if (!owner_ || !owner_->scene() || !owner_->activeInHierarchy() || !awoken_) return;
    if (e) {
        enabledCalled_ = true;
        if (World::HasCurrent()) World::Current().EnabledChanged(this, true);
        OnEnable();
    } else if (enabledCalled_) {
        enabledCalled_ = false;
        if (World::HasCurrent()) World::Current().EnabledChanged(this, false);
        OnDisable();
    }
}

void Component::FollowObject(bool follow) {
    if (follow == following_) return;
    following_ = follow;
    if (owner_) owner_->followers_ += follow ? 1 : -1;
}

// ---------------------------------------------------------------- GameObject

void GameObject::SetLayer(int layer) {
    if (layer == layer_) return;
    layer_ = layer;
    if (followers_) TellFollowers();
}

void GameObject::TellFollowers() {
    for (auto& c : components_)
        if (c->following_) c->OnObjectMoved();
}

Tag& Tag::operator=(std::string value) {
    if (value == value_) return *this;
    value_ = std::move(value);
    if (World::HasCurrent()) World::Current().StructureChanged();
    return *this;
}

GameObject::GameObject(std::string n) : name(std::move(n)) {}
GameObject::~GameObject() = default;

bool GameObject::activeInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool wasActive = activeInHierarchy();
    activeSelf_ = active;
    if (World::HasCurrent()) World::Current().StructureChanged();
    PropagateActive(wasActive);
}

void GameObject::PropagateActive(bool wasActive) {
    bool now = activeInHierarchy();
    if (now == wasActive || !scene_ || !World::HasCurrent()) return;
    World& w = World::Current();
    if (now) {
        w.AwakeTree(this);
        return;
    }
    // Deactivated: disable components and end the routines of the whole subtree.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        if (o != this && !o->activeSelf_) continue;  // was already inactive
        for (auto& c : o->components_)
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                w.EnabledChanged(c.get(), false);
                c->OnDisable();
            }
        w.StopRoutines(o, nullptr);
        for (auto& ch : o->children_) stack.push_back(ch.get());
    }
}

void GameObject::AttachComponent(std::shared_ptr<Component> c) {
    c->owner_ = this;
    components_.push_back(c);
    if (!World::HasCurrent()) return;
    World& w = World::Current();
    if (auto* held = w.heldRegistration()) {
        held->push_back(c.get());
        return;
    }
    w.Register(c.get());
    if (scene_ && activeInHierarchy()) {
        c->awoken_ = true;
        c->Awake();
        if (c->enabled_ && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            w.EnabledChanged(c.get(), true);
            c->OnEnable();
        }
    }
}

void GameObject::SetSceneRecursive(Scene* s) {
    scene_ = s;
    for (auto& ch : children_) ch->SetSceneRecursive(s);
}

std::string GameObject::Path() const {
    std::string p = name;
    for (const GameObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
    return p;
}
