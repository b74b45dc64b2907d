// The rope and anchor templates' parts are found by name when each is made; a template
// lacking some says so in one error line naming the object and every missing part, and the
// rest of the object still works.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "rope/RopeBehavior.h"
#include "rope/RopeController.h"
#include "support/temp_assets.h"

namespace {
nlohmann::json ReadAsset(const std::string& rel) {
    std::ifstream in(std::string(SUNRISE_ASSET_DIR) + "/" + rel);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str());
}

// Drops the children named in `names` from `node` and below.
void DropChildren(nlohmann::json& node, const std::vector<std::string>& names) {
    if (!node.contains("children")) return;
    auto& children = node["children"];
    for (auto it = children.begin(); it != children.end();) {
        std::string name = it->value("name", "");
        if (std::find(names.begin(), names.end(), name) != names.end()) {
            it = children.erase(it);
        } else {
            DropChildren(*it, names);
            ++it;
        }
    }
}

std::vector<std::string> Errors() {
    std::vector<std::string> out;
    for (const std::string& line : Log::Recent())
        if (line.find("lacks") != std::string::npos) out.push_back(line);
    return out;
}

TEST(TemplateParts, ATemplateLackingPartsIsNamedInOneErrorAndTheRestStillWorks) {
    struct Case {
        const char* asset;
        std::vector<std::string> dropped;
        const char* expected;  // the error line, or "" for a whole template
    } cases[] = {
        {"RopeObject.json", {}, ""},
        {"Prefabs/ropePointObj.json", {}, ""},
        {"RopeObject.json", {"Glow"}, "Made: its template lacks \"Glow\""},
        {"RopeObject.json",
         {"Collision", "ColForTouch"},
         "Made: its template lacks \"Collision\", \"ColForTouch\""},
        {"Prefabs/ropePointObj.json", {"FreeMark"}, "Made: its template lacks \"Start/FreeMark\""},
        {"Prefabs/ropePointObj.json",
         {"TouchArea", "Used"},
         "Made: its template lacks \"TouchArea\", \"Used\""},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A file of its own per case: templates are kept by path once loaded.
        const std::string file = "Made" + std::to_string(n++);
        SCOPED_TRACE(std::string(c.asset) + " without " + std::to_string(c.dropped.size()));
        TempAssets assets;
        nlohmann::json t = ReadAsset(c.asset);
        DropChildren(t, c.dropped);
        // The templates it refers to stay behind with the real assets.
        for (auto& component : t["components"]) {
            component.erase("ropePoint");
            component.erase("rejectEffect");
        }
        t["name"] = "Made";
        assets.Write(file + ".json", t.dump());
        Log::SetDestination("");
        Log::ClearRecent();
        World world(assets.root());
        GameObject* made = Instantiate(TemplateRef(file));
        ASSERT_NE(made, nullptr) << (Log::Recent().empty() ? "" : Log::Recent().back());
        world.Frame(1 / 60.f);
        std::vector<std::string> errors = Errors();
        if (!*c.expected) {
            EXPECT_TRUE(errors.empty()) << errors.front();
            continue;
        }
        ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(Log::Recent());
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << errors[0];
        // What is there keeps working: the anchor shows its states, the rope breaks.
        if (auto* anchor = made->GetComponent<RopeController>()) {
            anchor->Grab(true);
            anchor->Grab(false);
        }
        if (auto* rope = made->GetComponent<RopeBehavior>()) {
            rope->Broken(true);
            for (int i = 0; i < 120; ++i) world.Frame(1 / 60.f);
            EXPECT_EQ(FindObject("Made"), nullptr);
        }
        EXPECT_EQ(Errors().size(), 1u);  // said once, not every frame
    }
}
}  // namespace
