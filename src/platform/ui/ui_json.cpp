// Scene-file form of bound calls: {"target": "Canvas/GameMaster", "method": "GameStart", "arg": 2}.
#include "platform/core/detail/json_node.h"
#include "platform/ui/ui.h"

namespace {

bool ReadCall(void* field, const JsonNode& v, LoadContext& ctx, std::string& error) {
    auto* call = static_cast<UICall*>(field);
    const nlohmann::json& j = *v.in;
    if (!j.is_object()) {
        error =
            "expected {\"target\": <object path>, \"method\": <name>, \"arg\": <optional value>}";
        return false;
    }
    for (auto& [key, value] : j.items()) {
        if (key != "target" && key != "method" && key != "arg") {
            error = "unknown key \"" + key + "\" in a bound call";
            return false;
        }
    }
    if (!j.contains("method") || !j["method"].is_string() ||
        j["method"].get<std::string>().empty()) {
        error = "a bound call needs a \"method\" name";
        return false;
    }
    call->method = j["method"].get<std::string>();
    call->hasTarget = false;
    call->target.reset();
    call->targetPath.clear();
    if (j.contains("target") && !j["target"].is_null()) {
        std::string path;
        if (!JsonReadObjectPath(ReadNode(j["target"]), path, error)) return false;
        call->hasTarget = true;
        call->targetPath = path;
        ctx.DeferObjectRef(path, [call](GameObject* o) { call->target = Ref<GameObject>(o); });
    }
    call->arg = std::monostate{};
    if (j.contains("arg")) {
        const nlohmann::json& a = j["arg"];
        if (a.is_boolean())
            call->arg = a.get<bool>();
        else if (a.is_number_integer())
            call->arg = a.get<int32_t>();
        else if (a.is_number())
            call->arg = a.get<float>();
        else if (a.is_string())
            call->arg = a.get<std::string>();
        else if (!a.is_null()) {
            error = "\"arg\" must be a boolean, number or string";
            return false;
        }
    }
    return true;
}

void WriteCall(const void* field, JsonNode& out) {
    auto* call = static_cast<const UICall*>(field);
    nlohmann::json j = nlohmann::json::object();
    if (call->hasTarget) j["target"] = call->target ? call->target->Path() : call->targetPath;
    j["method"] = call->method;
    std::visit(
        [&](auto&& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (!std::is_same_v<A, std::monostate>) j["arg"] = a;
        },
        call->arg);
    *out.out = std::move(j);
}

}  // namespace

const FieldCodec& FieldCodecOf<UICall>::Get() {
    static const FieldCodec codec{"call", ReadCall, WriteCall};
    return codec;
}
