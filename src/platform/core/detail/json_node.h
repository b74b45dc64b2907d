// Engine-private: the JSON value behind the opaque JsonNode of reflection.h.
#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/reflection.h"

struct JsonNode {
    const nlohmann::json* in = nullptr;  // when reading
    nlohmann::json* out = nullptr;       // when writing
};

inline JsonNode ReadNode(const nlohmann::json& j) { return JsonNode{&j, nullptr}; }
inline JsonNode WriteNode(nlohmann::json& j) { return JsonNode{nullptr, &j}; }

// Reads every serialised field present in `fields` into `c`; unknown keys are errors.
// On failure `errorPath` is the JSON pointer below `basePath` and `error` the message.
bool ReadComponentFields(Component& c, const nlohmann::json& fields, LoadContext& ctx,
                         const std::string& basePath, std::string& errorPath, std::string& error);
// Every serialised field of `c` with its current value.
nlohmann::json WriteComponentFields(Component& c);
