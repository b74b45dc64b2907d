// Finding objects: by type through the world's cached lists, by tag, by name or path.
#include <algorithm>

#include "platform/core/world.h"

World::Membership& World::MembershipOf(Component* c) {
    Membership& m = membership_[std::type_index(typeid(*c))];
    while (m.caches < findCaches_.size()) {
        if (findCaches_[m.caches].matches(c)) m.inCaches.push_back(uint32_t(m.caches));
        ++m.caches;
    }
    while (m.lists < enabledLists_.size()) {
        if (enabledLists_[m.lists].matches(c)) m.inLists.push_back(uint32_t(m.lists));
        ++m.lists;
    }
    return m;
}

const std::vector<Component*>& World::FindComponents(const std::type_info& type,
                                                     bool (*matches)(Component*)) {
    auto [at, fresh] = findIndex_.try_emplace(std::type_index(type), findCaches_.size());
    if (fresh) {
        // The first find of this type walks every component once; from then on Register
        // adds the new ones of the type.
        FindCache made;
        made.matches = matches;
        for (auto& w : components_)
            if (auto c = w.lock(); c && matches(c.get())) made.members.push_back(w);
        findCaches_.push_back(std::move(made));
    }
    FindCache& cache = findCaches_[at->second];
    if (cache.version == structureVersion_) return cache.result;
    cache.result.clear();
    size_t kept = 0;
    for (size_t i = 0; i < cache.members.size(); ++i) {
        auto c = cache.members[i].lock();
        if (!c) continue;
        if (kept != i) cache.members[kept] = std::move(cache.members[i]);
        ++kept;
        GameObject* o = c->gameObject();
        if (!o || !o->scene() || o->destroyed_ || !o->activeInHierarchy()) continue;
        cache.result.push_back(c.get());
    }
    cache.members.resize(kept);
    cache.version = structureVersion_;
    return cache.result;
}

const std::vector<Component*>& World::Enabled(const std::type_info& type,
                                              bool (*matches)(Component*)) {
    auto [at, fresh] = enabledIndex_.try_emplace(std::type_index(type), enabledLists_.size());
    if (fresh) {
        EnabledIndex made;
        made.matches = matches;
        for (auto& w : components_)
            if (auto c = w.lock(); c && c->enabledCalled_ && matches(c.get()))
                made.items.push_back(c.get());
        enabledLists_.push_back(std::move(made));
    }
    return enabledLists_[at->second].items;
}

void World::EnabledChanged(Component* c, bool on) {
    if (enabledLists_.empty()) return;
    for (uint32_t i : MembershipOf(c).inLists) {
        auto& items = enabledLists_[i].items;
        auto at = std::lower_bound(
            items.begin(), items.end(), c->order_,
            [](const Component* x, unsigned long long o) { return x->order_ < o; });
        bool there = at != items.end() && *at == c;
        if (on && !there)
            items.insert(at, c);
        else if (!on && there)
            items.erase(at);
    }
}

void World::ForgetEnabled(Component* c) {
    for (auto& list : enabledLists_)
        list.items.erase(std::remove(list.items.begin(), list.items.end(), c), list.items.end());
}

const std::vector<Component*>& FindComponentsOfType(const std::type_info& type,
                                                    bool (*matches)(Component*)) {
    return World::Current().FindComponents(type, matches);
}

const std::vector<Component*>& EnabledComponentsOfType(const std::type_info& type,
                                                       bool (*matches)(Component*)) {
    return World::Current().Enabled(type, matches);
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
