// Reflection registry and the field codecs of the basic types.
#include "platform/core/reflection.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

#include "platform/core/detail/json_node.h"
#include "platform/core/scene.h"

using nlohmann::json;

// ---------------------------------------------------------------- registry

namespace {
std::map<std::string, const TypeInfo*, std::less<>>& Registry() {
    static std::map<std::string, const TypeInfo*, std::less<>> r;
    return r;
}
}  // namespace

void Reflection::Register(const TypeInfo* type) { Registry()[type->name] = type; }

const TypeInfo* Reflection::FindType(std::string_view name) {
    auto it = Registry().find(name);
    return it == Registry().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Reflection::AllTypes() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : Registry()) out.push_back(t);
    return out;
}

bool Reflection::SendMessage(GameObject& obj, std::string_view method, const MethodArg& arg) {
    // Copy: the call may add or remove components.
    auto comps = obj.components();
    bool any = false;
    for (auto& c : comps) {
        if (auto* m = c->Type().FindMethod(method)) {
            m->invoke(*c, arg);
            any = true;
        }
    }
    return any;
}

namespace {
// Field writes outside a file load: references name scene objects by path.
class SceneRefContext : public LoadContext {
  public:
    void DeferObjectRef(std::string path, std::function<void(GameObject*)> assign) override {
        assign(FindObject(path));
    }
    const std::string& file() const override { return file_; }

  private:
    std::string file_ = "field write";
};
}  // namespace

bool Reflection::SetField(Component& c, std::string_view field, std::string_view jsonText,
                          std::string& error) {
    const FieldInfo* f = c.Type().FindField(field);
    if (!f) {
        error = "no field \"" + std::string(field) + "\" on " + c.Type().name;
        return false;
    }
    json value = json::parse(jsonText.begin(), jsonText.end(), nullptr, false);
    if (value.is_discarded()) {
        error = "not a JSON value: " + std::string(jsonText);
        return false;
    }
    SceneRefContext ctx;
    return f->codec->read(f->access(c), ReadNode(value), ctx, error);
}

std::string Reflection::GetField(Component& c, std::string_view field) {
    const FieldInfo* f = c.Type().FindField(field);
    if (!f) return {};
    json v;
    JsonNode n = WriteNode(v);
    f->codec->write(f->access(c), n);
    return v.dump();
}

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& m : t->methods)
            if (m.name == n) return &m;
    return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base) chain.insert(chain.begin(), t);
    std::vector<const FieldInfo*> out;
    for (auto* t : chain)
        for (auto& f : t->fields) out.push_back(&f);
    return out;
}

// ---------------------------------------------------------------- JSON helpers

bool JsonIsNull(const JsonNode& v) { return !v.in || v.in->is_null(); }

bool JsonReadObjectPath(const JsonNode& v, std::string& path, std::string& error) {
    if (!v.in->is_string()) {
        error = "expected an object path string";
        return false;
    }
    path = v.in->get<std::string>();
    return true;
}

void JsonWriteString(JsonNode& out, const std::string& s) { *out.out = s; }
void JsonWriteNull(JsonNode& out) { *out.out = nullptr; }
bool JsonIsArray(const JsonNode& v) { return v.in && v.in->is_array(); }

bool JsonForEach(const JsonNode& v, const std::function<bool(const JsonNode&)>& each) {
    for (auto& e : *v.in)
        if (!each(ReadNode(e))) return false;
    return true;
}

void JsonWriteArray(JsonNode& out, size_t count,
                    const std::function<void(size_t, JsonNode&)>& fill) {
    *out.out = json::array();
    for (size_t i = 0; i < count; ++i) {
        json e;
        JsonNode n = WriteNode(e);
        fill(i, n);
        out.out->push_back(std::move(e));
    }
}

// ---------------------------------------------------------------- basic codecs

namespace {
// A number beyond what a float holds (1e39, say) would become infinity and then NaN in the
// physics and the layout; it is a damaged value like any other.
bool ToFloat(const json& j, float& out) {
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(d);
    return true;
}

bool ReadFloats(const json& j, float* out, size_t n, std::string& error) {
    if (!j.is_array() || j.size() != n) {
        error = "expected an array of " + std::to_string(n) + " numbers";
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            error = "expected an array of " + std::to_string(n) + " numbers";
            return false;
        }
        if (!ToFloat(j[i], out[i])) {
            error = "number out of range";
            return false;
        }
    }
    return true;
}
}  // namespace

const FieldCodec& FieldCodecOf<bool>::Get() {
    static const FieldCodec c{
        "bool",
        [](void* f, const JsonNode& v, LoadContext&, std::string& e) {
            if (!v.in->is_boolean()) {
                e = "expected true or false";
                return false;
            }
            *static_cast<bool*>(f) = v.in->get<bool>();
            return true;
        },
        [](const void* f, JsonNode& o) { *o.out = *static_cast<const bool*>(f); }};
    return c;
}

const FieldCodec& FieldCodecOf<int32_t>::Get() {
    static const FieldCodec c{
        "int",
        [](void* f, const JsonNode& v, LoadContext&, std::string& e) {
            if (!v.in->is_number_integer()) {
                e = "expected an integer";
                return false;
            }
            if (v.in->is_number_unsigned()
                    ? v.in->get<uint64_t>() > uint64_t(INT32_MAX)
                    : v.in->get<int64_t>() < INT32_MIN || v.in->get<int64_t>() > INT32_MAX) {
                e = "integer out of range";
                return false;
            }
            *static_cast<int32_t*>(f) = v.in->get<int32_t>();
            return true;
        },
        [](const void* f, JsonNode& o) { *o.out = *static_cast<const int32_t*>(f); }};
    return c;
}

const FieldCodec& Int32EnumCodec() {
    static const FieldCodec c{"enum", FieldCodecOf<int32_t>::Get().read,
                              FieldCodecOf<int32_t>::Get().write};
    return c;
}

const FieldCodec& FieldCodecOf<float>::Get() {
    static const FieldCodec c{
        "float",
        [](void* f, const JsonNode& v, LoadContext&, std::string& e) {
            if (!v.in->is_number()) {
                e = "expected a number";
                return false;
            }
            if (!ToFloat(*v.in, *static_cast<float*>(f))) {
                e = "number out of range";
                return false;
            }
            return true;
        },
        [](const void* f, JsonNode& o) { *o.out = *static_cast<const float*>(f); }};
    return c;
}

const FieldCodec& FieldCodecOf<std::string>::Get() {
    static const FieldCodec c{
        "string",
        [](void* f, const JsonNode& v, LoadContext&, std::string& e) {
            if (!v.in->is_string()) {
                e = "expected a string";
                return false;
            }
            *static_cast<std::string*>(f) = v.in->get<std::string>();
            return true;
        },
        [](const void* f, JsonNode& o) { *o.out = *static_cast<const std::string*>(f); }};
    return c;
}

const FieldCodec& FieldCodecOf<Vector2>::Get() {
    static const FieldCodec c{"vector2",
                              [](void* f, const JsonNode& v, LoadContext&, std::string& e) {
                                  return ReadFloats(*v.in, &static_cast<Vector2*>(f)->x, 2, e);
                              },
                              [](const void* f, JsonNode& o) {
                                  auto* p = static_cast<const Vector2*>(f);
                                  *o.out = json::array({p->x, p->y});
                              }};
    return c;
}

const FieldCodec& FieldCodecOf<Vector3>::Get() {
    static const FieldCodec c{"vector3",
                              [](void* f, const JsonNode& v, LoadContext&, std::string& e) {
                                  auto* p = static_cast<Vector3*>(f);
                                  if (v.in->is_array() && v.in->size() == 2) {
                                      p->z = 0;
                                      return ReadFloats(*v.in, &p->x, 2, e);
                                  }
                                  return ReadFloats(*v.in, &p->x, 3, e);
                              },
                              [](const void* f, JsonNode& o) {
                                  auto* p = static_cast<const Vector3*>(f);
                                  *o.out = json::array({p->x, p->y, p->z});
                              }};
    return c;
}

const FieldCodec& FieldCodecOf<Color>::Get() {
    static const FieldCodec c{
        "color",
        [](void* f, const JsonNode& v, LoadContext&, std::string& e) {
            auto* p = static_cast<Color*>(f);
            if (v.in->is_string()) {
                std::string s = v.in->get<std::string>();
                if (s.empty() || s[0] != '#' || (s.size() != 7 && s.size() != 9)) {
                    e = "expected a colour \"#RRGGBB\" or [r, g, b, a]";
                    return false;
                }
                *p = Color::FromHex(s);
                return true;
            }
            if (v.in->is_array() && v.in->size() == 3) {
                p->a = 1;
                return ReadFloats(*v.in, &p->r, 3, e);
            }
            return ReadFloats(*v.in, &p->r, 4, e);
        },
        [](const void* f, JsonNode& o) {
            auto* p = static_cast<const Color*>(f);
            *o.out = json::array({p->r, p->g, p->b, p->a});
        }};
    return c;
}

const FieldCodec& FieldCodecOf<Ref<GameObject>>::Get() {
    static const FieldCodec c{"object-ref",
                              [](void* f, const JsonNode& v, LoadContext& ctx, std::string& e) {
                                  auto* ref = static_cast<Ref<GameObject>*>(f);
                                  if (JsonIsNull(v)) {
                                      ref->reset();
                                      return true;
                                  }
                                  std::string path;
                                  if (!JsonReadObjectPath(v, path, e)) return false;
                                  ctx.DeferObjectRef(
                                      path, [ref](GameObject* o) { *ref = Ref<GameObject>(o); });
                                  return true;
                              },
                              [](const void* f, JsonNode& o) {
                                  auto* ref = static_cast<const Ref<GameObject>*>(f);
                                  if (*ref)
                                      *o.out = (*ref)->Path();
                                  else
                                      *o.out = nullptr;
                              }};
    return c;
}

// ---------------------------------------------------------------- component fields

bool ReadComponentFields(Component& c, const json& fields, LoadContext& ctx,
                         const std::string& basePath, std::string& errorPath, std::string& error) {
    const TypeInfo& type = c.Type();
    auto read = [&](const std::string& key, const json& value, const std::string& at) {
        const FieldInfo* f = type.FindField(key);
        if (!f) {
            errorPath = at;
            error = "unknown field \"" + key + "\" of " + type.name;
            return false;
        }
        if (!f->codec->read(f->access(c), ReadNode(value), ctx, error)) {
            errorPath = at;
            return false;
        }
        return true;
    };
    for (auto& [key, value] : fields.items()) {
        if (key == "type") continue;
        // "fields": {...} holds fields by name as the scene dump writes them: the way to set
        // a field that is itself called "type".
        if (key == "fields" && value.is_object() && !type.FindField(key)) {
            for (auto& [name, v] : value.items())
                if (!read(name, v, basePath + "/fields/" + name)) return false;
            continue;
        }
        if (!read(key, value, basePath + "/" + key)) return false;
    }
    return true;
}

json WriteComponentFields(Component& c) {
    json out = json::object();
    for (const FieldInfo* f : c.Type().AllFields()) {
        json v;
        JsonNode n = WriteNode(v);
        f->codec->write(f->access(c), n);
        out[f->name] = std::move(v);
    }
    return out;
}
