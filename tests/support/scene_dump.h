// Reading back a scene dump written by `sunrise --dump-scene FILE`.
#pragma once

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

// The stage controller's status in a scene dump, -1 when there is none (or no readable dump).
inline int DumpedStatus(const std::string& file) {
    std::ifstream in(file);
    auto dump = nlohmann::json::parse(in, nullptr, false);
    if (dump.is_discarded()) return -1;
    for (auto& scene : dump["scenes"])
        for (auto& obj : scene["objects"])
            for (auto& c : obj["components"])
                if (c["type"] == "GameMaster") return c["fields"]["status"].get<int>();
    return -1;
}
