// Finding objects: by type through the world's cached lists, by tag, by name or path.
#include <algorithm>

#include "platform/world.h"

const std::vector<Component*>& World::FindComponents(const std::type_info& type,
                                                     bool (*matches)(Component*)) {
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

const std::vector<Component*>& FindComponentsOfType(const std::type_info& type,
                                                    bool (*matches)(Component*)) {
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
        for (auto it = s->roots().rbegin(); it != s->roots().rend(); ++it)
            stack.push_back(it->get());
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

// Kept until the structure (or any tag) changes: behaviours look for a missing sun every
// frame, which would otherwise walk every object each time. Finding the first one stops at
// it, as the walk did when nothing was kept.
const std::vector<GameObject*>& World::FindTagged(const std::string& tag, bool firstOnly) {
    auto& cache = tagCache_[tag];
    if (cache.version == structureVersion_ &&
        (cache.complete || (firstOnly && !cache.result.empty())))
        return cache.result;
    cache.result.clear();
    ForEachLoadedObject([&](GameObject* o) {
        if (o->tag == tag) cache.result.push_back(o);
        return firstOnly && !cache.result.empty();
    });
    cache.complete = !firstOnly || cache.result.empty();
    cache.version = structureVersion_;
    return cache.result;
}

GameObject* FindWithTag(const std::string& tag) {
    const auto& found = World::Current().FindTagged(tag, true);
    return found.empty() ? nullptr : found.front();
}

std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag) {
    return World::Current().FindTagged(tag, false);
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
