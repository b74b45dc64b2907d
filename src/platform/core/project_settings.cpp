// The project file (tags, layers and their collision matrix, build order, gravity, fixed
// step, canvas reference) and layer names.
#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/detail/json_parse.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

using nlohmann::json;

bool ProjectSettings::Load(const std::string& text, const std::string& fileName) {
    json j;
    std::string why;
    if (!JsonParse::Parse(text, j, why) || !j.is_object()) {
        Log::Error(fileName + ": not a JSON object");
        return false;
    }
    try {
        tags = j.value("tags", std::vector<std::string>{"Untagged"});
        layers = j.value("layers", std::vector<std::string>{"Default"});
        scenes = j.value("scenes", std::vector<std::string>{});
        if (j.contains("gravity"))
            gravity = {j["gravity"][0].get<float>(), j["gravity"][1].get<float>()};
        fixedTimestep = j.value("fixedTimestep", 0.02f);
        if (j.contains("canvasReference"))
            canvasReference = {j["canvasReference"][0].get<float>(),
                               j["canvasReference"][1].get<float>()};
        size_t n = layers.size();
        collides.assign(n, std::vector<bool>(n, true));
        if (j.contains("collisionMatrix") && j["collisionMatrix"].contains("ignore")) {
            for (auto& pair : j["collisionMatrix"]["ignore"]) {
                auto a = std::find(layers.begin(), layers.end(), pair[0].get<std::string>());
                auto b = std::find(layers.begin(), layers.end(), pair[1].get<std::string>());
                if (a == layers.end() || b == layers.end()) {
                    Log::Error(fileName + ": /collisionMatrix/ignore: unknown layer");
                    return false;
                }
                size_t ia = a - layers.begin(), ib = b - layers.begin();
                collides[ia][ib] = collides[ib][ia] = false;
            }
        }
    } catch (const std::exception& e) {
        Log::Error(fileName + ": " + e.what());
        return false;
    }
    return true;
}

int Layers::NameToLayer(const std::string& name) {
    if (!World::HasCurrent()) return name == "Default" ? 0 : -1;
    auto& l = World::Current().project().layers;
    auto it = std::find(l.begin(), l.end(), name);
    return it == l.end() ? -1 : static_cast<int>(it - l.begin());
}

std::string Layers::LayerToName(int layer) {
    if (!World::HasCurrent()) return layer == 0 ? "Default" : "";
    auto& l = World::Current().project().layers;
    return layer >= 0 && layer < static_cast<int>(l.size()) ? l[layer] : "";
}
