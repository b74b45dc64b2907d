// Builds object trees from scene and template JSON, resolves references, and copies
// templates into the scene. A bad file fails as a whole with one error line naming the
// file and the JSON path; the game carries on.
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>

#include "platform/core/detail/json_node.h"
#include "platform/core/detail/json_parse.h"
#include "platform/core/detail/scene_io.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"
#include "platform/core/resources.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

using nlohmann::json;

namespace {

struct LoadError {
    std::string path;
    std::string message;
};

std::map<std::string, std::shared_ptr<const json>>& TemplateCache() {
    static std::map<std::string, std::shared_ptr<const json>> cache;
    return cache;
}

// The last few scene files parsed, by their text: a stage reloaded on every retry is read
// again (it may have changed) but not parsed again when it has not.
struct ParsedText {
    std::string text;
    std::shared_ptr<const json> doc;
};
std::deque<ParsedText>& RecentScenes() {
    static std::deque<ParsedText> recent;
    return recent;
}
constexpr size_t kRecentScenes = 4;

// Parsed JSON of a resource, or nullptr after an error line. Templates (`cache`) are parsed
// once; other files whenever their text differs from a recent read.
std::shared_ptr<const json> ParseResource(const std::string& path, bool cache) {
    if (cache) {
        auto it = TemplateCache().find(path);
        if (it != TemplateCache().end()) return it->second;
    }
    if (!Resources::IsValidPath(path)) {
        Log::Error("\"" + path + "\": not a valid resource path");
        return nullptr;
    }
    auto text = Resources::ReadText(path, ".json");
    if (!text) {
        Log::Error(path + ".json: not found");
        return nullptr;
    }
    auto& recent = RecentScenes();
    if (!cache)
        for (auto& r : recent)
            if (r.text == *text) return r.doc;
    json j;
    if (std::string why; !JsonParse::Parse(*text, j, why)) {
        Log::Error(path + ".json: /: " + why);
        return nullptr;
    }
    auto p = std::make_shared<const json>(std::move(j));
    if (cache) {
        TemplateCache()[path] = p;
    } else {
        if (recent.size() == kRecentScenes) recent.pop_back();
        recent.push_front({std::move(*text), p});
    }
    return p;
}

// Objects nested deeper than this (counting through templates) are refused; the tree is
// built and walked recursively.
constexpr int kMaxObjectDepth = 64;
// Positions, rotations and scales beyond this are refused: physics cannot place a body there.
constexpr double kMaxPlacement = 1e5;

class TreeLoader : public LoadContext {
  public:
    TreeLoader(std::string file, int depth, int objectDepth = 0)
        : file_(std::move(file)), depth_(depth), objectDepth_(objectDepth) {}

    void DeferObjectRef(std::string path, std::function<void(GameObject*)> assign) override {
        deferred_.push_back({std::move(path), currentPath_, std::move(assign)});
    }
    const std::string& file() const override { return file_; }

    // Builds one object (and its subtree); throws LoadError.
    std::shared_ptr<GameObject> Build(const json& j, const std::string& jp, int level = 0) {
        if (!j.is_object()) throw LoadError{jp, "expected an object"};
        if (objectDepth_ + level >= kMaxObjectDepth)
            throw LoadError{
                jp, "objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels"};
        if (j.contains("template")) return BuildInstance(j, jp, level);
        auto obj = std::make_shared<GameObject>(j.value("name", std::string("GameObject")));
        ApplyCommon(*obj, j, jp);
        if (j.contains("components")) {
            const json& comps = j["components"];
            if (!comps.is_array()) throw LoadError{jp + "/components", "expected an array"};
            for (size_t i = 0; i < comps.size(); ++i) {
                std::string cp = jp + "/components/" + std::to_string(i);
                const json& cj = comps[i];
                if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
                    throw LoadError{cp, "a component needs a \"type\""};
                std::string typeName = cj["type"].get<std::string>();
                const TypeInfo* type = Reflection::FindType(typeName);
                if (!type || !type->create)
                    throw LoadError{cp + "/type", "unknown component type \"" + typeName + "\""};
                auto c = type->create();
                obj->AttachComponent(c);
                ReadFields(*c, cj, cp);
            }
        }
        BuildChildren(*obj, j, jp, level);
        return obj;
    }

    // Resolves deferred references against `resolve(path)`.
    void Resolve(const std::function<GameObject*(const std::string&)>& resolve) {
        for (auto& d : deferred_) {
            GameObject* o = resolve(d.path);
            if (!o) throw LoadError{d.jsonPath, "no object at path \"" + d.path + "\""};
            d.assign(o);
        }
        deferred_.clear();
    }

  private:
    struct Deferred {
        std::string path;
        std::string jsonPath;
        std::function<void(GameObject*)> assign;
    };

    void BuildChildren(GameObject& obj, const json& j, const std::string& jp, int level) {
        if (!j.contains("children")) return;
        const json& ch = j["children"];
        if (!ch.is_array()) throw LoadError{jp + "/children", "expected an array"};
        for (size_t i = 0; i < ch.size(); ++i)
            AttachChild(obj, Build(ch[i], jp + "/children/" + std::to_string(i), level + 1));
    }

    // [x, y] or [x, y, z] of finite numbers within kMaxPlacement; z defaults to `def.z`.
    static Vector3 ReadPlacement(const json& j, const char* key, Vector3 def,
                                 const std::string& jp) {
        if (!j.contains(key)) return def;
        const json& v = j[key];
        if (!v.is_array() || (v.size() != 2 && v.size() != 3))
            throw LoadError{jp + "/" + key, "expected [x, y] or [x, y, z]"};
        float f[3] = {0, 0, def.z};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) throw LoadError{jp + "/" + key, "expected numbers"};
            double d = v[i].get<double>();
            if (!(std::abs(d) <= kMaxPlacement))
                throw LoadError{jp + "/" + key, "number out of range (at most 100000)"};
            f[i] = static_cast<float>(d);
        }
        return {f[0], f[1], f[2]};
    }

    static void AttachChild(GameObject& parent, const std::shared_ptr<GameObject>& child) {
        // Keep the child's values as local values under the parent.
        child->transform().SetParent(&parent.transform(), false);
    }

    void ReadFields(Component& c, const json& fields, const std::string& cp) {
        currentPath_ = cp;
        std::string errPath, err;
        if (!ReadComponentFields(c, fields, *this, cp, errPath, err)) throw LoadError{errPath, err};
    }

    void ApplyCommon(GameObject& obj, const json& j, const std::string& jp) {
        ApplyIdentity(obj, j, jp);
        obj.transform().SetLocalPosition(ReadPlacement(j, "position", {0, 0, 0}, jp));
        obj.transform().SetLocalEulerAngles(ReadPlacement(j, "rotation", {0, 0, 0}, jp));
        obj.transform().SetLocalScale(ReadPlacement(j, "scale", {1, 1, 1}, jp));
        static const char* known[] = {"name",     "tag",      "layer",    "active",
                                      "position", "rotation", "scale",    "components",
                                      "children", "template", "overrides"};
        for (auto& [k, v] : j.items()) {
            bool ok = false;
            for (auto* n : known) ok = ok || k == n;
            if (!ok) throw LoadError{jp + "/" + k, "unknown key \"" + k + "\""};
        }
    }

    // Name, tag, layer and active flag, each checked for its type.
    void ApplyIdentity(GameObject& obj, const json& j, const std::string& jp) {
        if (j.contains("name")) {
            if (!j["name"].is_string()) throw LoadError{jp + "/name", "expected a string"};
            obj.name = j["name"].get<std::string>();
        }
        if (j.contains("tag")) {
            if (!j["tag"].is_string()) throw LoadError{jp + "/tag", "expected a string"};
            obj.tag = j["tag"].get<std::string>();
            auto& tags = World::Current().project().tags;
            if (std::find(tags.begin(), tags.end(), obj.tag) == tags.end())
                throw LoadError{jp + "/tag", "unknown tag \"" + obj.tag.str() + "\""};
        }
        if (j.contains("layer")) {
            if (!j["layer"].is_string()) throw LoadError{jp + "/layer", "expected a layer name"};
            int l = Layers::NameToLayer(j["layer"].get<std::string>());
            if (l < 0)
                throw LoadError{jp + "/layer",
                                "unknown layer \"" + j["layer"].get<std::string>() + "\""};
            obj.SetLayer(l);
        }
        if (j.contains("active")) {
            if (!j["active"].is_boolean())
                throw LoadError{jp + "/active", "expected true or false"};
            obj.SetActive(j["active"].get<bool>());
        }
    }

    std::shared_ptr<GameObject> BuildInstance(const json& j, const std::string& jp, int level) {
        if (!j["template"].is_string())
            throw LoadError{jp + "/template", "expected a resource path"};
        std::string path = j["template"].get<std::string>();
        if (depth_ > 16) throw LoadError{jp + "/template", "templates nest too deeply"};
        auto doc = ParseResource(path, true);
        if (!doc) throw LoadError{jp + "/template", "cannot load template \"" + path + "\""};
        TreeLoader inner(path + ".json", depth_ + 1, objectDepth_ + level);
        std::shared_ptr<GameObject> obj;
        try {
            obj = inner.Build(*doc, "");
            GameObject* root = obj.get();
            inner.Resolve([root](const std::string& p) { return ResolveInTree(root, p); });
        } catch (const LoadError& e) {
            throw LoadError{
                jp + "/template",
                "template \"" + path + "\": " + (e.path.empty() ? "/" : e.path) + ": " + e.message};
        }
        // Instance keys override the template's own placement and identity.
        ApplyIdentity(*obj, j, jp);
        Vector3 pos = obj->transform().localPosition(), scale = obj->transform().localScale();
        obj->transform().SetLocalPosition(ReadPlacement(j, "position", {pos.x, pos.y, 0}, jp));
        if (j.contains("rotation"))
            obj->transform().SetLocalEulerAngles(ReadPlacement(j, "rotation", {}, jp));
        obj->transform().SetLocalScale(ReadPlacement(j, "scale", {scale.x, scale.y, 0}, jp));
        if (j.contains("overrides")) {
            const json& ov = j["overrides"];
            if (!ov.is_object()) throw LoadError{jp + "/overrides", "expected an object"};
            for (auto& [key, fields] : ov.items()) {
                std::string op = jp + "/overrides/" + key;
                std::string childPath, typeName = key;
                if (auto colon = key.find(':'); colon != std::string::npos) {
                    childPath = key.substr(0, colon);
                    typeName = key.substr(colon + 1);
                }
                GameObject* target = ResolveInTree(obj.get(), childPath);
                if (!target)
                    throw LoadError{op, "no object at path \"" + childPath + "\" in the template"};
                Component* comp = nullptr;
                for (auto& c : target->components())
                    if (c->Type().name == typeName) comp = c.get();
                if (!comp) throw LoadError{op, "no " + typeName + " on \"" + childPath + "\""};
                if (!fields.is_object()) throw LoadError{op, "expected an object of fields"};
                ReadFields(*comp, fields, op);
            }
        }
        BuildChildren(*obj, j, jp, level);
        return obj;
    }

  public:
    static GameObject* ResolveInTree(GameObject* root, const std::string& path) {
        if (path.empty() || path == ".") return root;
        Transform* t = root->transform().Find(path);
        return t ? t->gameObject() : nullptr;
    }

  private:
    std::string file_;
    int depth_;
    int objectDepth_;
    std::string currentPath_;
    std::vector<Deferred> deferred_;
};

}  // namespace

bool LoadSceneFile(World& world, const std::string& name, Scene* into) {
    std::string res = "Scenes/" + name;
    auto doc = ParseResource(res, false);
    if (!doc) return false;
    std::string file = res + ".json";
    TreeLoader loader(file, 0);
    std::vector<std::shared_ptr<GameObject>> roots;
    try {
        if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array())
            throw LoadError{"/objects", "a scene needs an \"objects\" array"};
        const json& objs = (*doc)["objects"];
        for (size_t i = 0; i < objs.size(); ++i)
            roots.push_back(loader.Build(objs[i], "/objects/" + std::to_string(i)));
        loader.Resolve([&](const std::string& path) -> GameObject* {
            std::string first = path.substr(0, path.find('/'));
            std::string rest =
                path.find('/') == std::string::npos ? "" : path.substr(path.find('/') + 1);
            for (auto& r : roots)
                if (r->name == first) return TreeLoader::ResolveInTree(r.get(), rest);
            return nullptr;
        });
    } catch (const LoadError& e) {
        Log::Error(file + ": " + (e.path.empty() ? "/" : e.path) + ": " + e.message);
        return false;
    } catch (const json::exception& e) {
        // A value of a type no check above expected; still one line, and the game goes on.
        Log::Error(file + ": /: " + e.what());
        return false;
    }
    for (auto& r : roots) world.AddRoot(into, r);
    for (auto& r : roots) world.AwakeTree(r.get());
    return true;
}

std::shared_ptr<GameObject> BuildTemplate(const std::string& path, bool quiet) {
    auto doc = ParseResource(path, true);
    if (!doc) return nullptr;
    TreeLoader loader(path + ".json", 0);
    try {
        auto obj = loader.Build(*doc, "");
        GameObject* root = obj.get();
        loader.Resolve([root](const std::string& p) { return TreeLoader::ResolveInTree(root, p); });
        return obj;
    } catch (const LoadError& e) {
        if (!quiet)
            Log::Error(path + ".json: " + (e.path.empty() ? "/" : e.path) + ": " + e.message);
        return nullptr;
    } catch (const json::exception& e) {
        if (!quiet) Log::Error(path + ".json: /: " + e.what());
        return nullptr;
    }
}

bool PreloadTemplate(const TemplateRef& tmpl) {
    const std::string& path = tmpl.path;
    if (TemplateCache().count(path)) return true;
    if (!Resources::IsValidPath(path)) return false;
    auto text = Resources::ReadText(path, ".json");
    json j;
    std::string why;
    if (!text || !JsonParse::Parse(*text, j, why)) return false;
    TemplateCache()[path] = std::make_shared<const json>(std::move(j));
    return true;
}

void ClearTemplateCache() { TemplateCache().clear(); }

void ForgetTemplate(const std::string& path) { TemplateCache().erase(path); }

namespace {
// The placing half of Instantiate(tmpl, parent), for a copy already built.
GameObject* PlaceCopy(World& w, std::shared_ptr<GameObject> obj, Transform* parent) {
    GameObject* raw = obj.get();
    Vector3 lp = raw->transform().localPosition();
    Quaternion lr = raw->transform().localRotation();
    w.AddRoot(parent ? parent->gameObject()->scene() : nullptr, obj);
    if (parent) {
        raw->transform().SetParent(parent, false);
        raw->transform().SetLocalPosition(lp);
        raw->transform().SetLocalRotation(lr);
    }
    w.AwakeTree(raw);
    return raw;
}
}  // namespace

GameObject* Instantiate(const TemplateRef& tmpl, Transform* parent) {
    auto obj = BuildTemplate(tmpl.path);
    if (!obj) return nullptr;
    return PlaceCopy(World::Current(), std::move(obj), parent);
}

PreparedCopy PrepareCopy(const TemplateRef& tmpl) {
    PreparedCopy copy;
    copy.path = tmpl.path;
    if (!PreloadTemplate(tmpl)) return copy;
    World& w = World::Current();
    std::vector<Component*>* outer = w.heldRegistration();
    w.HoldRegistration(&copy.components);
    copy.root = BuildTemplate(tmpl.path, true);
    w.HoldRegistration(outer);
    if (!copy.root) copy.components.clear();
    return copy;
}

GameObject* Instantiate(PreparedCopy&& copy, Transform* parent) {
    if (!copy.root) return nullptr;
    World& w = World::Current();
    for (Component* c : copy.components) w.Register(c);
    copy.components.clear();
    return PlaceCopy(w, std::move(copy.root), parent);
}

GameObject* Instantiate(const TemplateRef& tmpl, Vector3 position, Quaternion rotation,
                        Transform* parent) {
    World& w = World::Current();
    auto obj = BuildTemplate(tmpl.path);
    if (!obj) return nullptr;
    GameObject* raw = obj.get();
    w.AddRoot(parent ? parent->gameObject()->scene() : nullptr, obj);
    if (parent) raw->transform().SetParent(parent, false);
    raw->transform().SetPosition(position);
    raw->transform().SetRotation(rotation);
    w.AwakeTree(raw);
    return raw;
}

const FieldCodec& FieldCodecOf<TemplateRef>::Get() {
    static const FieldCodec c{"template",
                              [](void* f, const JsonNode& v, LoadContext&, std::string& e) {
                                  auto* t = static_cast<TemplateRef*>(f);
                                  if (v.in->is_null()) {
                                      t->path.clear();
                                      return true;
                                  }
                                  if (!v.in->is_string()) {
                                      e = "expected a template resource path";
                                      return false;
                                  }
                                  std::string path = v.in->get<std::string>();
                                  if (!Resources::IsValidPath(path)) {
                                      e = "\"" + path + "\" is not a valid resource path";
                                      return false;
                                  }
                                  if (!Resources::Exists(path, ".json")) {
                                      e = "no template \"" + path + "\"";
                                      return false;
                                  }
                                  t->path = path;
                                  return true;
                              },
                              [](const void* f, JsonNode& o) {
                                  auto* t = static_cast<const TemplateRef*>(f);
                                  if (t->path.empty())
                                      *o.out = nullptr;
                                  else
                                      *o.out = t->path;
                              }};
    return c;
}

// ---------------------------------------------------------------- dumps

json DumpObjects(World& world) {
    json scenes = json::array();
    std::vector<Scene*> list;
    for (auto& s : world.scenes()) list.push_back(s.get());
    list.push_back(world.persistentScene());
    for (Scene* s : list) {
        json objs = json::array();
        std::function<void(GameObject*)> walk = [&](GameObject* o) {
            json e = json::object();
            e["path"] = o->Path();
            e["name"] = o->name;
            e["tag"] = o->tag.str();
            e["layer"] = Layers::LayerToName(o->layer());
            e["active"] = o->activeInHierarchy();
            Vector3 p = o->transform().position();
            e["position"] = {p.x, p.y, p.z};
            e["rotationZ"] = o->transform().eulerAngles().z;
            Vector3 sc = o->transform().lossyScale();
            e["scale"] = {sc.x, sc.y, sc.z};
            json comps = json::array();
            for (auto& c : o->components())
                comps.push_back({{"type", c->Type().name},
                                 {"enabled", c->enabled()},
                                 {"fields", WriteComponentFields(*c)}});
            e["components"] = std::move(comps);
            objs.push_back(std::move(e));
            for (auto& ch : o->children()) walk(ch.get());
        };
        for (auto& r : s->roots()) walk(r.get());
        scenes.push_back({{"name", s->name()},
                          {"buildIndex", s->buildIndex()},
                          {"active", s == world.activeScene()},
                          {"objects", std::move(objs)}});
    }
    return json{{"frame", world.frameCount}, {"time", world.time}, {"scenes", std::move(scenes)}};
}

std::string DumpScenes() { return DumpObjects(World::Current()).dump(1); }
