// Finding by type: which components are found, and in which order.
#include <gtest/gtest.h>

#include "platform/behaviour.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/scene.h"
#include "platform/world.h"
#include "support/temp_assets.h"

namespace {
class Marker : public Behaviour {
    SUNRISE_TYPE(Marker)
};
SUNRISE_DEFINE_TYPE(Marker, Behaviour, )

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
}  // namespace
