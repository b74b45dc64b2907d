// Finding by type: which components are found, and in which order.
#include <gtest/gtest.h>

#include <random>

#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "support/temp_assets.h"

namespace {
class Marker : public Behaviour {
    SUNRISE_TYPE(Marker)
};
SUNRISE_DEFINE_TYPE(Marker, Behaviour, )
// A subclass is found as a Marker too.
class SubMarker : public Marker {
    SUNRISE_TYPE(SubMarker)
};
SUNRISE_DEFINE_TYPE(SubMarker, Marker, )

TEST(SceneFind, ComponentsOfActiveObjectsAreFoundEnabledOrNot) {
    TempAssets assets;
    Log::SetDestination("");
    World world(assets.root());
    struct Case {
        const char* name;
        bool componentEnabled, objectActive, parentActive, found;
    };
    const Case cases[] = {
        {"plain", true, true, true, true},
        {"disabled component", false, true, true, true},
        {"inactive object", true, false, true, false},
        {"inactive parent", true, true, false, false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        GameObject* parent = CreateGameObject(std::string(c.name) + " parent");
        GameObject* o = CreateGameObject(c.name, &parent->transform());
        o->AddComponent<Marker>()->SetEnabled(c.componentEnabled);
        o->SetActive(c.objectActive);
        parent->SetActive(c.parentActive);
        if (c.found) expected.push_back(c.name);
    }
    std::vector<std::string> found;
    for (Marker* m : FindObjectsOfType<Marker>()) found.push_back(m->gameObject()->name);
    EXPECT_EQ(found, expected);  // creation order
    ASSERT_NE(FindObjectOfType<Marker>(), nullptr);
    EXPECT_EQ(FindObjectOfType<Marker>()->gameObject()->name, "plain");
}

// The lists kept as the scene changes (finding by type, the enabled lists the drawing and
// animating systems walk) against a walk over every component, after each of many random
// changes: enabling, switching objects and parents on and off, moving under another parent,
// adding, destroying, a frame going by.
TEST(SceneFind, KeptListsMatchAWalkOverEveryComponentThroughRandomChanges) {
    TempAssets assets;
    Log::SetDestination("");
    World world(assets.root());
    std::mt19937 rng(7);
    std::vector<Ref<GameObject>> objects;
    auto pick = [&]() -> GameObject* {
        if (objects.empty()) return nullptr;
        return objects[rng() % objects.size()].get();
    };
    // An object destroyed in this frame is still there until the frame ends.
    auto walk = [&](bool enabledOnly) {
        std::vector<Marker*> out;
        world.ForEachComponent([&](Component& c) {
            auto* m = dynamic_cast<Marker*>(&c);
            GameObject* o = c.gameObject();
            if (!m || !o->activeInHierarchy()) return;
            if (enabledOnly && !c.enabled()) return;
            out.push_back(m);
        });
        return out;
    };
    // Found before anything exists, so that the lists are kept from the start; some are
    // asked for only later, so that a list made from the scene as it is is covered too.
    (void)EnabledObjectsOfType<Marker>();
    for (int step = 0; step < 600; ++step) {
        GameObject* o = pick();
        switch (rng() % 9) {
            case 0:
            case 1: {
                GameObject* parent = rng() % 2 ? pick() : nullptr;
                GameObject* made = CreateGameObject("o" + std::to_string(step),
                                                    parent ? &parent->transform() : nullptr);
                if (rng() % 3) made->AddComponent<Marker>();
                if (rng() % 3 == 0) made->AddComponent<SubMarker>()->SetEnabled(rng() % 2);
                objects.emplace_back(made);
                break;
            }
            case 2:
                if (o)
                    for (Marker* m : o->GetComponents<Marker>()) m->SetEnabled(!m->enabled());
                break;
            case 3:
                if (o) o->SetActive(!o->activeSelf());
                break;
            case 4:
                if (GameObject* p = pick(); o && p && p != o) {
                    bool cycle = false;
                    for (GameObject* up = p; up; up = up->parentObject()) cycle |= up == o;
                    if (!cycle) o->transform().SetParent(&p->transform());
                }
                break;
            case 5:
                if (o) o->transform().SetParent(nullptr);
                break;
            case 6:
                if (o && rng() % 2) Destroy(o);
                break;
            case 7:
                world.Frame(1 / 60.f);
                break;
            case 8:
                if (o) o->AddComponent<SubMarker>();
                break;
        }
        objects.erase(std::remove_if(objects.begin(), objects.end(),
                                     [](const Ref<GameObject>& r) { return !r; }),
                      objects.end());
        if (step == 300) (void)EnabledObjectsOfType<SubMarker>();
        ASSERT_EQ(EnabledObjectsOfType<Marker>(), walk(true)) << "step " << step;
        if (step >= 300) {
            std::vector<Marker*> subs;
            for (Marker* m : walk(true))
                if (dynamic_cast<SubMarker*>(m)) subs.push_back(m);
            std::vector<Marker*> listed;
            for (SubMarker* m : EnabledObjectsOfType<SubMarker>()) listed.push_back(m);
            ASSERT_EQ(listed, subs) << "step " << step;
        }
        // Finding keeps a destroyed object until the end of the frame, as it always has.
        std::vector<Marker*> found = FindObjectsOfType<Marker>(), all;
        world.ForEachComponent([&](Component& c) {
            if (auto* m = dynamic_cast<Marker*>(&c); m && c.gameObject()->activeInHierarchy())
                all.push_back(m);
        });
        ASSERT_EQ(found, all) << "step " << step;
    }
}
}  // namespace
