// Animator: controller files, parameters, state machine, keyframe poses and clip events.
#include "platform/animation/animation.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/core/detail/json_node.h"
#include "platform/core/detail/json_parse.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/time.h"
#include "platform/core/world.h"

using nlohmann::json;

struct AnimatorController {
    enum ParamKind { Trigger = 0, Bool, Int, Float };
    struct ParamDef {
        std::string name;
        int kind = Trigger;
        float f = 0;
        int i = 0;
        bool b = false;
    };
    enum Property { Position, Rotation, Scale, Sprite, Colour, Active };
    struct Key {
        float time = 0;
        Vector3 v;
        Color c;
        std::string s;
        bool b = false;
    };
    struct Track {
        std::string path;
        Property property = Position;
        std::vector<Key> keys;  // sorted by time
    };
    struct Event {
        float time = 0;
        std::string method;
        MethodArg arg;
    };
    struct Clip {
        std::string name;
        float length = 0;
        bool loop = false;
        std::vector<Track> tracks;
        std::vector<Event> events;  // sorted by time
    };
    struct State {
        std::string name;
        int clip = -1;
        float speed = 1;
    };
    enum Mode { If, IfNot, Equals, NotEquals, Greater, Less };
    struct Condition {
        int param = 0;
        Mode mode = If;
        float value = 0;
    };
    struct Transition {
        int from = -1;  // -1: from any state
        int to = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;
        bool canTransitionToSelf = false;
    };

    std::string file;
    std::vector<ParamDef> params;
    std::vector<Clip> clips;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int defaultState = 0;

    int StateIndex(const std::string& n) const {
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].name == n) return int(i);
        return -1;
    }
    int ParamIndex(const std::string& n) const {
        for (size_t i = 0; i < params.size(); ++i)
            if (params[i].name == n) return int(i);
        return -1;
    }
};

SUNRISE_DEFINE_TYPE(Animator, Component,
                    .Field("controller", &Animator::controller).Field("speed", &Animator::speed))

// ---------------------------------------------------------------- parsing

namespace {

using AC = AnimatorController;

struct ParseError {
    std::string path;
    std::string message;
};

[[noreturn]] void Fail(const std::string& path, const std::string& message) {
    throw ParseError{path, message};
}

const json& Need(const json& j, const char* key, const std::string& path) {
    if (!j.is_object() || !j.contains(key)) Fail(path, std::string("missing \"") + key + "\"");
    return j[key];
}

std::string NeedString(const json& j, const char* key, const std::string& path) {
    const json& v = Need(j, key, path);
    if (!v.is_string() || v.get<std::string>().empty())
        Fail(path + "/" + key, "expected a non-empty string");
    return v.get<std::string>();
}

float NumberAt(const json& v, const std::string& path) {
    if (!v.is_number()) Fail(path, "expected a number");
    float f = v.get<float>();
    if (!std::isfinite(f)) Fail(path, "expected a finite number");
    return f;
}

void OnlyKeys(const json& j, std::initializer_list<const char*> keys, const std::string& path) {
    if (!j.is_object()) Fail(path, "expected an object");
    for (auto& [k, v] : j.items()) {
        bool ok = false;
        for (auto* allowed : keys) ok = ok || k == allowed;
        if (!ok) Fail(path + "/" + k, "unknown key \"" + k + "\"");
    }
}

Vector3 VectorAt(const json& v, const std::string& path, float fill) {
    if (v.is_number()) {
        float f = NumberAt(v, path);
        return {f, f, fill == 1 ? f : fill};
    }
    if (!v.is_array() || v.size() < 2 || v.size() > 3)
        Fail(path, "expected a number or [x, y] / [x, y, z]");
    Vector3 out{NumberAt(v[0], path + "/0"), NumberAt(v[1], path + "/1"), fill};
    if (v.size() == 3) out.z = NumberAt(v[2], path + "/2");
    return out;
}

Color ColourAt(const json& v, const std::string& path) {
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        bool ok = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                  std::all_of(s.begin() + 1, s.end(), [](char ch) {
                      return std::isxdigit(static_cast<unsigned char>(ch));
                  });
        if (!ok) Fail(path, "expected \"#RRGGBB\" or \"#RRGGBBAA\"");
        return Color::FromHex(s);
    }
    if (!v.is_array() || v.size() < 3 || v.size() > 4)
        Fail(path, "expected [r, g, b, a] or \"#RRGGBB[AA]\"");
    Color c{NumberAt(v[0], path + "/0"), NumberAt(v[1], path + "/1"), NumberAt(v[2], path + "/2"),
            1};
    if (v.size() == 4) c.a = NumberAt(v[3], path + "/3");
    return c;
}

MethodArg ArgAt(const json& a, const std::string& path) {
    if (a.is_boolean()) return a.get<bool>();
    if (a.is_number_integer()) return a.get<int32_t>();
    if (a.is_number()) return a.get<float>();
    if (a.is_string()) return a.get<std::string>();
    if (a.is_null()) return std::monostate{};
    Fail(path, "expected a boolean, number or string");
}

AC::Track ParseTrack(const json& j, const std::string& path) {
    OnlyKeys(j, {"path", "property", "keys"}, path);
    AC::Track t;
    if (j.contains("path")) {
        if (!j["path"].is_string()) Fail(path + "/path", "expected a child path string");
        t.path = j["path"].get<std::string>();
    }
    std::string prop = NeedString(j, "property", path);
    static const std::map<std::string, AC::Property> props{
        {"position", AC::Position}, {"rotation", AC::Rotation}, {"scale", AC::Scale},
        {"sprite", AC::Sprite},     {"colour", AC::Colour},     {"color", AC::Colour},
        {"active", AC::Active}};
    auto it = props.find(prop);
    if (it == props.end())
        Fail(path + "/property", "unknown property \"" + prop +
                                     "\" (position, rotation, scale, sprite, colour, active)");
    t.property = it->second;
    const json& keys = Need(j, "keys", path);
    if (!keys.is_array() || keys.empty())
        Fail(path + "/keys", "expected a non-empty array of keys");
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string kp = path + "/keys/" + std::to_string(i);
        OnlyKeys(keys[i], {"time", "value"}, kp);
        AC::Key k;
        k.time = NumberAt(Need(keys[i], "time", kp), kp + "/time");
        if (k.time < 0) Fail(kp + "/time", "a key time cannot be negative");
        const json& v = Need(keys[i], "value", kp);
        std::string vp = kp + "/value";
        switch (t.property) {
            case AC::Position:
                k.v = VectorAt(v, vp, 0);
                break;
            case AC::Rotation:
                // A number is the z angle; [x, y, z] full Euler angles.
                if (v.is_number())
                    k.v = {0, 0, NumberAt(v, vp)};
                else
                    k.v = VectorAt(v, vp, 0);
                break;
            case AC::Scale:
                k.v = VectorAt(v, vp, 1);
                break;
            case AC::Colour:
                k.c = ColourAt(v, vp);
                break;
            case AC::Sprite:
                if (!v.is_string()) Fail(vp, "expected a sprite resource path");
                k.s = v.get<std::string>();
                break;
            case AC::Active:
                if (!v.is_boolean()) Fail(vp, "expected true or false");
                k.b = v.get<bool>();
                break;
        }
        t.keys.push_back(k);
    }
    std::stable_sort(t.keys.begin(), t.keys.end(),
                     [](auto& a, auto& b) { return a.time < b.time; });
    return t;
}

AC::Clip ParseClip(const std::string& name, const json& j, const std::string& path) {
    OnlyKeys(j, {"length", "loop", "tracks", "events"}, path);
    AC::Clip c;
    c.name = name;
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) Fail(path + "/loop", "expected true or false");
        c.loop = j["loop"].get<bool>();
    }
    if (j.contains("tracks")) {
        const json& tr = j["tracks"];
        if (!tr.is_array()) Fail(path + "/tracks", "expected an array");
        for (size_t i = 0; i < tr.size(); ++i)
            c.tracks.push_back(ParseTrack(tr[i], path + "/tracks/" + std::to_string(i)));
    }
    if (j.contains("events")) {
        const json& ev = j["events"];
        if (!ev.is_array()) Fail(path + "/events", "expected an array");
        for (size_t i = 0; i < ev.size(); ++i) {
            std::string ep = path + "/events/" + std::to_string(i);
            OnlyKeys(ev[i], {"time", "method", "arg"}, ep);
            AC::Event e;
            e.time = NumberAt(Need(ev[i], "time", ep), ep + "/time");
            if (e.time < 0) Fail(ep + "/time", "an event time cannot be negative");
            e.method = NeedString(ev[i], "method", ep);
            if (ev[i].contains("arg")) e.arg = ArgAt(ev[i]["arg"], ep + "/arg");
            c.events.push_back(e);
        }
        std::stable_sort(c.events.begin(), c.events.end(),
                         [](auto& a, auto& b) { return a.time < b.time; });
    }
    // Without a length the clip lasts until its last key or event.
    float last = 0;
    for (auto& t : c.tracks) last = std::max(last, t.keys.back().time);
    for (auto& e : c.events) last = std::max(last, e.time);
    if (j.contains("length")) {
        c.length = NumberAt(j["length"], path + "/length");
        if (c.length < 0) Fail(path + "/length", "a clip length cannot be negative");
        if (c.loop && c.length == 0)
            Fail(path + "/length", "a looping clip needs a length above 0");
    } else {
        c.length = last;
        if (c.loop && c.length == 0) Fail(path, "a looping clip needs a \"length\" above 0");
    }
    for (size_t i = 0; i < c.events.size(); ++i)
        if (c.events[i].time > c.length)
            Fail(path + "/events",
                 "event \"" + c.events[i].method + "\" lies after the clip's end");
    return c;
}

AC::Condition ParseCondition(const AC& ctrl, const json& j, const std::string& path) {
    OnlyKeys(j, {"parameter", "mode", "value"}, path);
    AC::Condition c;
    std::string name = NeedString(j, "parameter", path);
    c.param = ctrl.ParamIndex(name);
    if (c.param < 0) Fail(path + "/parameter", "no parameter \"" + name + "\"");
    int kind = ctrl.params[c.param].kind;
    std::string mode = "if";
    if (j.contains("mode")) {
        if (!j["mode"].is_string()) Fail(path + "/mode", "expected a string");
        mode = j["mode"].get<std::string>();
    }
    static const std::map<std::string, AC::Mode> modes{
        {"if", AC::If},           {"ifNot", AC::IfNot},
        {"equals", AC::Equals},   {"notEquals", AC::NotEquals},
        {"greater", AC::Greater}, {"less", AC::Less}};
    auto it = modes.find(mode);
    if (it == modes.end())
        Fail(path + "/mode",
             "unknown mode \"" + mode + "\" (if, ifNot, equals, notEquals, greater, less)");
    c.mode = it->second;
    bool ok = (kind == AC::Trigger && c.mode == AC::If) ||
              (kind == AC::Bool && (c.mode == AC::If || c.mode == AC::IfNot)) ||
              (kind == AC::Int && c.mode >= AC::Equals) ||
              (kind == AC::Float && (c.mode == AC::Greater || c.mode == AC::Less));
    if (!ok)
        Fail(path + "/mode", "mode \"" + mode + "\" does not apply to parameter \"" + name + "\"");
    if (kind == AC::Int || kind == AC::Float)
        c.value = NumberAt(Need(j, "value", path), path + "/value");
    else if (j.contains("value"))
        Fail(path + "/value", "a trigger or bool condition takes no value");
    return c;
}

std::shared_ptr<AC> ParseController(const std::string& file, const json& j) {
    auto ctrl = std::make_shared<AC>();
    ctrl->file = file;
    OnlyKeys(j, {"parameters", "clips", "states", "defaultState", "transitions"}, "");
    if (j.contains("parameters")) {
        const json& ps = j["parameters"];
        if (!ps.is_array()) Fail("/parameters", "expected an array");
        for (size_t i = 0; i < ps.size(); ++i) {
            std::string pp = "/parameters/" + std::to_string(i);
            OnlyKeys(ps[i], {"name", "type", "default"}, pp);
            AC::ParamDef p;
            p.name = NeedString(ps[i], "name", pp);
            if (ctrl->ParamIndex(p.name) >= 0)
                Fail(pp + "/name", "parameter \"" + p.name + "\" is declared twice");
            std::string type = NeedString(ps[i], "type", pp);
            if (type == "trigger")
                p.kind = AC::Trigger;
            else if (type == "bool")
                p.kind = AC::Bool;
            else if (type == "int")
                p.kind = AC::Int;
            else if (type == "float")
                p.kind = AC::Float;
            else
                Fail(pp + "/type",
                     "unknown parameter type \"" + type + "\" (trigger, bool, int, float)");
            if (ps[i].contains("default")) {
                const json& d = ps[i]["default"];
                std::string dp = pp + "/default";
                if (p.kind == AC::Trigger) Fail(dp, "a trigger has no default");
                if (p.kind == AC::Bool) {
                    if (!d.is_boolean()) Fail(dp, "expected true or false");
                    p.b = d.get<bool>();
                } else if (p.kind == AC::Int) {
                    if (!d.is_number_integer()) Fail(dp, "expected an integer");
                    p.i = d.get<int>();
                } else {
                    p.f = NumberAt(d, dp);
                }
            }
            ctrl->params.push_back(p);
        }
    }
    std::map<std::string, int> clipIndex;
    if (j.contains("clips")) {
        const json& cs = j["clips"];
        if (!cs.is_object()) Fail("/clips", "expected an object of clips by name");
        for (auto& [name, cj] : cs.items()) {
            clipIndex[name] = int(ctrl->clips.size());
            ctrl->clips.push_back(ParseClip(name, cj, "/clips/" + name));
        }
    }
    const json& st = Need(j, "states", "");
    if (!st.is_array() || st.empty()) Fail("/states", "expected a non-empty array of states");
    for (size_t i = 0; i < st.size(); ++i) {
        std::string sp = "/states/" + std::to_string(i);
        OnlyKeys(st[i], {"name", "clip", "speed"}, sp);
        AC::State s;
        s.name = NeedString(st[i], "name", sp);
        if (ctrl->StateIndex(s.name) >= 0)
            Fail(sp + "/name", "state \"" + s.name + "\" is declared twice");
        if (s.name == "any") Fail(sp + "/name", "\"any\" names every state in transitions");
        if (st[i].contains("clip") && !st[i]["clip"].is_null()) {
            if (!st[i]["clip"].is_string()) Fail(sp + "/clip", "expected a clip name");
            auto it = clipIndex.find(st[i]["clip"].get<std::string>());
            if (it == clipIndex.end())
                Fail(sp + "/clip", "no clip \"" + st[i]["clip"].get<std::string>() + "\"");
            s.clip = it->second;
        }
        if (st[i].contains("speed")) s.speed = NumberAt(st[i]["speed"], sp + "/speed");
        ctrl->states.push_back(s);
    }
    if (j.contains("defaultState")) {
        if (!j["defaultState"].is_string()) Fail("/defaultState", "expected a state name");
        ctrl->defaultState = ctrl->StateIndex(j["defaultState"].get<std::string>());
        if (ctrl->defaultState < 0)
            Fail("/defaultState", "no state \"" + j["defaultState"].get<std::string>() + "\"");
    }
    if (j.contains("transitions")) {
        const json& ts = j["transitions"];
        if (!ts.is_array()) Fail("/transitions", "expected an array");
        for (size_t i = 0; i < ts.size(); ++i) {
            std::string tp = "/transitions/" + std::to_string(i);
            OnlyKeys(ts[i], {"from", "to", "conditions", "exitTime", "canTransitionToSelf"}, tp);
            AC::Transition t;
            std::string from = NeedString(ts[i], "from", tp);
            if (from != "any") {
                t.from = ctrl->StateIndex(from);
                if (t.from < 0) Fail(tp + "/from", "no state \"" + from + "\"");
            }
            std::string to = NeedString(ts[i], "to", tp);
            t.to = ctrl->StateIndex(to);
            if (t.to < 0) Fail(tp + "/to", "no state \"" + to + "\"");
            if (ts[i].contains("conditions")) {
                const json& cs = ts[i]["conditions"];
                if (!cs.is_array()) Fail(tp + "/conditions", "expected an array");
                for (size_t k = 0; k < cs.size(); ++k)
                    t.conditions.push_back(
                        ParseCondition(*ctrl, cs[k], tp + "/conditions/" + std::to_string(k)));
            }
            if (ts[i].contains("exitTime")) {
                t.hasExitTime = true;
                t.exitTime = NumberAt(ts[i]["exitTime"], tp + "/exitTime");
                if (t.exitTime < 0) Fail(tp + "/exitTime", "an exit time cannot be negative");
            }
            if (ts[i].contains("canTransitionToSelf")) {
                if (!ts[i]["canTransitionToSelf"].is_boolean())
                    Fail(tp + "/canTransitionToSelf", "expected true or false");
                t.canTransitionToSelf = ts[i]["canTransitionToSelf"].get<bool>();
            }
            // Otherwise it would fire every frame.
            if (t.conditions.empty() && !t.hasExitTime)
                Fail(tp, "a transition needs conditions or an exit time");
            ctrl->transitions.push_back(t);
        }
    }
    return ctrl;
}

std::map<std::string, std::shared_ptr<const AC>>& Cache() {
    static std::map<std::string, std::shared_ptr<const AC>> c;
    return c;
}

// Parsed once per path; a failed file is remembered too, so its error line appears once.
std::shared_ptr<const AC> LoadController(const std::string& path) {
    std::string key = Resources::Root() + "|" + path;
    auto& cache = Cache();
    if (auto it = cache.find(key); it != cache.end()) return it->second;
    std::shared_ptr<const AC> result;
    std::string file = path + ".json";
    if (!Resources::IsValidPath(path)) {
        Log::Error("\"" + path + "\": not a valid resource path for an animation controller");
    } else if (auto text = Resources::ReadText(path, ".json")) {
        json j;
        if (std::string why; !JsonParse::Parse(*text, j, why)) {
            Log::Error(file + ": /: not valid JSON (" + why + ")");
        } else {
            try {
                result = ParseController(file, j);
            } catch (const ParseError& e) {
                Log::Error(file + ": " + (e.path.empty() ? "/" : e.path) + ": " + e.message);
            } catch (const std::exception& e) {
                Log::Error(file + ": /: " + e.what());
            }
        }
    } else {
        Log::Error(file + ": not found (animation controller)");
    }
    cache[key] = result;
    return result;
}

// A LoadContext for writing one field value outside a file load (sprite keys).
class FieldWriteContext : public LoadContext {
  public:
    explicit FieldWriteContext(std::string file) : file_(std::move(file)) {}
    void DeferObjectRef(std::string, std::function<void(GameObject*)> assign) override {
        assign(nullptr);
    }
    const std::string& file() const override { return file_; }

  private:
    std::string file_;
};

const FieldInfo* FieldOf(GameObject& obj, const char* name, const FieldCodec* codec,
                         Component*& owner) {
    for (auto& c : obj.components()) {
        if (const FieldInfo* f = c->Type().FindField(name); f && (!codec || f->codec == codec)) {
            owner = c.get();
            return f;
        }
    }
    return nullptr;
}

class AnimationSystem : public EngineSystem {
  public:
    ~AnimationSystem() override { Animation::ClearCache(); }
    const char* name() const override { return "Animation"; }
    void OnLateUpdate() override {
        float dt = Time::deltaTime();
        for (Animator* a : EnabledObjectsOfType<Animator>()) {
            Ref<Animator> keep(a);
            if (keep && a->isActiveAndEnabled()) a->Advance(dt);
        }
    }
};

[[maybe_unused]] const bool registered =
    (World::RegisterSystemFactory(SystemOrder::Animation,
                                  [](World&) { return std::make_unique<AnimationSystem>(); }),
     true);

}  // namespace

void Animation::ClearCache() { Cache().clear(); }

// ---------------------------------------------------------------- animator

void Animator::Awake() { EnsureLoaded(); }

void Animator::EnsureLoaded() {
    if (loadTried_ && loadedPath_ == controller) return;
    loadTried_ = true;
    loadedPath_ = controller;
    ctrl_.reset();
    params_.clear();
    state_ = -1;
    targets_.clear();
    if (controller.empty()) return;
    ctrl_ = LoadController(controller);
    if (!ctrl_) return;
    for (auto& p : ctrl_->params) params_[p.name] = Param{p.kind, p.f, p.i, p.b};
}

void Animator::ErrorOnce(const std::string& key, const std::string& message) {
    if (std::find(reported_.begin(), reported_.end(), key) != reported_.end()) return;
    reported_.push_back(key);
    Log::Error(message);
}

Animator::Param* Animator::Find(const std::string& name, int kind, const char* op) {
    EnsureLoaded();
    if (!ctrl_) return nullptr;  // the load error has been reported
    auto it = params_.find(name);
    if (it == params_.end()) {
        ErrorOnce("param:" + name, "Animator " + gameObject()->Path() + ": " + op + "(\"" + name +
                                       "\"): no such parameter in " + ctrl_->file);
        return nullptr;
    }
    if (it->second.kind != kind) {
        ErrorOnce("kind:" + name, "Animator " + gameObject()->Path() + ": " + op + "(\"" + name +
                                      "\"): the parameter has another type in " + ctrl_->file);
        return nullptr;
    }
    return &it->second;
}

const Animator::Param* Animator::Find(const std::string& name) const {
    auto it = params_.find(name);
    return it == params_.end() ? nullptr : &it->second;
}

void Animator::SetTrigger(const std::string& name) {
    if (auto* p = Find(name, AC::Trigger, "SetTrigger")) p->b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    if (auto* p = Find(name, AC::Trigger, "ResetTrigger")) p->b = false;
}
void Animator::SetBool(const std::string& name, bool value) {
    if (auto* p = Find(name, AC::Bool, "SetBool")) p->b = value;
}
void Animator::SetInteger(const std::string& name, int value) {
    if (auto* p = Find(name, AC::Int, "SetInteger")) p->i = value;
}
void Animator::SetFloat(const std::string& name, float value) {
    if (auto* p = Find(name, AC::Float, "SetFloat")) p->f = value;
}
bool Animator::GetBool(const std::string& name) const {
    auto* p = Find(name);
    return p && p->kind == AC::Bool && p->b;
}
int Animator::GetInteger(const std::string& name) const {
    auto* p = Find(name);
    return p && p->kind == AC::Int ? p->i : 0;
}
float Animator::GetFloat(const std::string& name) const {
    auto* p = Find(name);
    return p && p->kind == AC::Float ? p->f : 0.f;
}
bool Animator::IsTriggerSet(const std::string& name) const {
    auto* p = Find(name);
    return p && p->kind == AC::Trigger && p->b;
}
bool Animator::HasParameter(const std::string& name) const { return Find(name) != nullptr; }

const std::string& Animator::currentState() const {
    static const std::string none;
    return ctrl_ && state_ >= 0 ? ctrl_->states[state_].name : none;
}

float Animator::normalizedTime() const {
    if (!ctrl_ || state_ < 0) return 0;
    int clip = ctrl_->states[state_].clip;
    float len = clip >= 0 ? ctrl_->clips[clip].length : 0;
    return len > 0 ? time_ / len : 1.f;
}

bool Animator::Play(const std::string& state) {
    EnsureLoaded();
    if (!ctrl_) return false;
    int s = ctrl_->StateIndex(state);
    if (s < 0) {
        ErrorOnce("state:" + state, "Animator " + gameObject()->Path() + ": Play(\"" + state +
                                        "\"): no such state in " + ctrl_->file);
        return false;
    }
    Enter(s);
    ApplyPose();
    return true;
}

void Animator::Enter(int state) {
    state_ = state;
    time_ = 0;
    freshState_ = true;
    targets_.clear();
    int clip = ctrl_->states[state].clip;
    if (clip < 0) return;
    for (auto& t : ctrl_->clips[clip].tracks) {
        Transform* tr = t.path.empty() ? &transform() : transform().Find(t.path);
        if (!tr)
            ErrorOnce("track:" + t.path, "Animator " + gameObject()->Path() + ": clip \"" +
                                             ctrl_->clips[clip].name + "\" of " + ctrl_->file +
                                             ": no child at \"" + t.path + "\"");
        targets_.push_back(tr ? Ref<GameObject>(tr->gameObject()) : Ref<GameObject>());
    }
    lastSprites_.assign(ctrl_->clips[clip].tracks.size(), std::string("\x01"));
}

void Animator::Advance(float dt) {
    EnsureLoaded();
    if (!ctrl_) return;
    if (state_ < 0) {
        Enter(ctrl_->defaultState);
        ApplyPose();
    }
    int startState = state_;
    float prev = time_;
    time_ += dt * speed * ctrl_->states[state_].speed;
    bool inclusive = freshState_;
    freshState_ = false;
    Ref<GameObject> self(gameObject());
    FireEvents(prev, time_, inclusive);
    // An event may have switched state, deactivated or destroyed the object.
    if (!self || !gameObject()->activeInHierarchy() || !enabled() || state_ != startState) return;
    ApplyPose();
    if (TryTransition()) ApplyPose();
}

void Animator::FireEvents(float from, float to, bool inclusiveFrom) {
    int clipIndex = ctrl_->states[state_].clip;
    if (clipIndex < 0) return;
    const AC::Clip& clip = ctrl_->clips[clipIndex];
    if (clip.events.empty() || to < from) return;
    int startState = state_;
    Ref<GameObject> self(gameObject());
    auto fire = [&](const AC::Event& e) {
        if (!Reflection::SendMessage(*gameObject(), e.method, e.arg))
            ErrorOnce("event:" + e.method, "Animator " + gameObject()->Path() + ": event \"" +
                                               e.method + "\" of clip \"" + clip.name +
                                               "\": no component has that method");
        return self && gameObject()->activeInHierarchy() && state_ == startState;
    };
    auto inRange = [&](float t) { return (t > from || (inclusiveFrom && t == from)) && t <= to; };
    if (!clip.loop || clip.length <= 0) {
        for (auto& e : clip.events)
            if (inRange(e.time) && !fire(e)) return;
        return;
    }
    // Looping: every cycle crossed this step, a bounded number of them.
    long k0 = long(std::floor(from / clip.length)), k1 = long(std::floor(to / clip.length));
    k1 = std::min(k1, k0 + 100);
    for (long k = k0; k <= k1; ++k)
        for (auto& e : clip.events) {
            // An event at the very end of a loop is the same instant as the next cycle's start.
            if (e.time >= clip.length && clip.length > 0 && e.time > 0) continue;
            if (inRange(float(k) * clip.length + e.time) && !fire(e)) return;
        }
}

bool Animator::TryTransition() {
    auto holds = [&](const AC::Transition& t) {
        if (t.from < 0 && t.to == state_ && !t.canTransitionToSelf) return false;
        if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
        for (auto& c : t.conditions) {
            const Param& p = params_[ctrl_->params[c.param].name];
            bool ok = false;
            switch (c.mode) {
                case AC::If:
                    ok = p.b;
                    break;
                case AC::IfNot:
                    ok = !p.b;
                    break;
                case AC::Equals:
                    ok = p.kind == AC::Int ? p.i == int(c.value) : p.f == c.value;
                    break;
                case AC::NotEquals:
                    ok = p.kind == AC::Int ? p.i != int(c.value) : p.f != c.value;
                    break;
                case AC::Greater:
                    ok = p.kind == AC::Int ? p.i > c.value : p.f > c.value;
                    break;
                case AC::Less:
                    ok = p.kind == AC::Int ? p.i < c.value : p.f < c.value;
                    break;
            }
            if (!ok) return false;
        }
        return true;
    };
    // Transitions from any state are checked first, then the current state's, in file order.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto& t : ctrl_->transitions) {
            if (pass == 0 ? t.from >= 0 : t.from != state_) continue;
            if (!holds(t)) continue;
            for (auto& c : t.conditions) {
                Param& p = params_[ctrl_->params[c.param].name];
                if (p.kind == AC::Trigger) p.b = false;
            }
            Enter(t.to);
            return true;
        }
    }
    return false;
}

namespace {

template <class V, class Get>
V Sample(const std::vector<AC::Key>& keys, float t, Get get) {
    if (t <= keys.front().time) return get(keys.front());
    if (t >= keys.back().time) return get(keys.back());
    for (size_t i = 1; i < keys.size(); ++i) {
        if (t <= keys[i].time) {
            const AC::Key& a = keys[i - 1];
            const AC::Key& b = keys[i];
            float span = b.time - a.time;
            float u = span > 0 ? (t - a.time) / span : 1;
            return Lerp(get(a), get(b), u);
        }
    }
    return get(keys.back());
}

const AC::Key& Step(const std::vector<AC::Key>& keys, float t) {
    const AC::Key* k = &keys.front();
    for (auto& key : keys)
        if (key.time <= t) k = &key;
    return *k;
}

}  // namespace

void Animator::ApplyPose() {
    int clipIndex = ctrl_->states[state_].clip;
    if (clipIndex < 0) return;
    const AC::Clip& clip = ctrl_->clips[clipIndex];
    float t = time_;
    if (clip.length > 0)
        t = clip.loop ? std::fmod(time_, clip.length) : std::min(time_, clip.length);
    else
        t = 0;
    for (size_t i = 0; i < clip.tracks.size() && i < targets_.size(); ++i) {
        GameObject* target = targets_[i].get();
        if (!target) continue;
        const AC::Track& tr = clip.tracks[i];
        Transform& x = target->transform();
        switch (tr.property) {
            case AC::Position: {
                Vector3 v = Sample<Vector3>(tr.keys, t, [](const AC::Key& k) { return k.v; });
                if (x.localPosition() != v) x.SetLocalPosition(v);
                break;
            }
            case AC::Rotation: {
                Vector3 v = Sample<Vector3>(tr.keys, t, [](const AC::Key& k) { return k.v; });
                Quaternion q = Quaternion::Euler(v);
                if (!(x.localRotation() == q)) x.SetLocalRotation(q);
                break;
            }
            case AC::Scale: {
                Vector3 v = Sample<Vector3>(tr.keys, t, [](const AC::Key& k) { return k.v; });
                if (x.localScale() != v) x.SetLocalScale(v);
                break;
            }
            case AC::Colour: {
                Color c = Sample<Color>(tr.keys, t, [](const AC::Key& k) { return k.c; });
                Component* owner = nullptr;
                if (const FieldInfo* f =
                        FieldOf(*target, "color", &FieldCodecOf<Color>::Get(), owner))
                    *static_cast<Color*>(f->access(*owner)) = c;
                else
                    ErrorOnce("colour:" + tr.path,
                              "Animator " + gameObject()->Path() + ": clip \"" + clip.name +
                                  "\": " + target->Path() + " has nothing with a colour");
                break;
            }
            case AC::Sprite: {
                const std::string& s = Step(tr.keys, t).s;
                if (i < lastSprites_.size() && lastSprites_[i] == s) break;
                if (i < lastSprites_.size()) lastSprites_[i] = s;
                Component* owner = nullptr;
                const FieldInfo* f = FieldOf(*target, "sprite", nullptr, owner);
                if (!f) {
                    ErrorOnce("sprite:" + tr.path,
                              "Animator " + gameObject()->Path() + ": clip \"" + clip.name +
                                  "\": " + target->Path() + " has nothing with a sprite");
                    break;
                }
                // Written through the field's own codec, so any sprite-holding component works.
                json value = s;
                FieldWriteContext ctx(ctrl_->file);
                std::string error;
                if (!f->codec->read(f->access(*owner), ReadNode(value), ctx, error))
                    ErrorOnce("spriteval:" + s, ctrl_->file + ": clip \"" + clip.name +
                                                    "\": sprite \"" + s + "\": " + error);
                break;
            }
            case AC::Active: {
                bool b = Step(tr.keys, t).b;
                if (target->activeSelf() != b) target->SetActive(b);
                break;
            }
        }
    }
}
