// Replay files: parsing, saving and applying events.
#include "platform/core/replay.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/core/app.h"
#include "platform/core/detail/json_parse.h"
#include "platform/core/input.h"
#include "platform/core/log.h"

using nlohmann::json;

namespace {
bool (*g_clickHandler)(const std::string&) = nullptr;
}

namespace {
// A name from the file as JSON text: the error stays one line whatever the name holds.
std::string Quote(const std::string& s) {
    return json(s).dump(-1, ' ', false, json::error_handler_t::replace);
}

bool IsPointer(const std::string& type) { return type == "down" || type == "move" || type == "up"; }

bool Coordinate(const json& e, const char* key, float& out) {
    auto it = e.find(key);
    if (it == e.end() || !it->is_number()) return false;
    double v = it->get<double>();
    if (!(std::abs(v) <= Replay::kMaxCoordinate)) return false;
    out = static_cast<float>(v);
    return true;
}

// One event from its JSON object; on failure `error` says what is wrong with it.
bool ReadEvent(const json& e, ReplayEvent& ev, std::string& error) {
    auto frame = e.is_object() ? e.find("frame") : e.end();
    bool frameOk = e.is_object() && frame != e.end() && frame->is_number_integer();
    if (frameOk && frame->is_number_unsigned())
        frameOk = frame->get<uint64_t>() >= 1 && frame->get<uint64_t>() <= uint64_t(LONG_MAX);
    else if (frameOk)
        frameOk = frame->get<int64_t>() >= 1;
    if (!frameOk) {
        error = "needs a \"frame\" (an integer from 1)";
        return false;
    }
    auto type = e.find("type");
    if (type == e.end() || !type->is_string()) {
        error = "needs a \"type\"";
        return false;
    }
    ev.frame = frame->get<long>();
    ev.type = type->get<std::string>();
    std::vector<const char*> keys = {"frame", "type"};
    if (IsPointer(ev.type)) {
        if (!Coordinate(e, "x", ev.pos.x) || !Coordinate(e, "y", ev.pos.y)) {
            error = "\"" + ev.type + "\" needs numbers \"x\" and \"y\" no larger than 100000";
            return false;
        }
        if (auto space = e.find("space"); space != e.end()) {
            if (!space->is_string() || (*space != "screen" && *space != "world")) {
                error = "\"space\" must be \"screen\" or \"world\"";
                return false;
            }
            ev.world = *space == "world";
        }
        keys.insert(keys.end(), {"x", "y", "space"});
    } else if (ev.type == "click") {
        auto target = e.find("target");
        if (target == e.end() || !target->is_string()) {
            error = "\"click\" needs a \"target\" object path";
            return false;
        }
        ev.target = target->get<std::string>();
        keys.push_back("target");
    } else if (ev.type != "back" && ev.type != "cancel" && ev.type != "pause" &&
               ev.type != "resume") {
        error = "unknown type " + Quote(ev.type);
        return false;
    }
    for (auto it = e.begin(); it != e.end(); ++it) {
        const std::string& k = it.key();
        if (std::find_if(keys.begin(), keys.end(), [&](const char* n) { return k == n; }) ==
            keys.end()) {
            error = "unknown key " + Quote(k) + " for \"" + ev.type + "\"";
            return false;
        }
    }
    return true;
}
}  // namespace

std::optional<Replay> Replay::Parse(const std::string& text, std::string& error) {
    Replay r;
    std::string eventError;
    size_t index = 0;
    // Events are taken out of the document as soon as each is parsed, so a long replay
    // costs its events and not a whole JSON tree.
    auto take = [&](int depth, json::parse_event_t event, json& parsed) {
        if (depth != 1 ||
            (event != json::parse_event_t::object_end && event != json::parse_event_t::value))
            return true;
        if (eventError.empty()) {
            ReplayEvent ev;
            if (ReadEvent(parsed, ev, eventError))
                r.Add(std::move(ev));
            else
                eventError = "event " + std::to_string(index) + ": " + eventError;
        }
        ++index;
        return false;
    };
    json j;
    std::string parseError;
    if (!JsonParse::Parse(text, j, parseError, take)) {
        error = "replay is not valid JSON (" + parseError + ")";
        return std::nullopt;
    }
    if (!j.is_array()) {
        error = "replay must be a JSON array of events";
        return std::nullopt;
    }
    if (!eventError.empty()) {
        error = eventError;
        return std::nullopt;
    }
    return r;
}

std::optional<Replay> Replay::Load(const std::string& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read replay file " + file;
        return std::nullopt;
    }
    // Read at most one byte past the cap: a pipe or /dev/zero has no size to ask for.
    std::string text;
    char buf[1 << 16];
    while (text.size() <= kMaxBytes && in.read(buf, sizeof buf).gcount() > 0)
        text.append(buf, static_cast<size_t>(in.gcount()));
    if (text.size() > kMaxBytes) {
        error = file + ": replay is larger than " + std::to_string(kMaxBytes >> 20) + " MiB";
        return std::nullopt;
    }
    auto r = Parse(text, error);
    if (!r) error = file + ": " + error;
    return r;
}

void Replay::Add(ReplayEvent e) {
    if (indexed_ && (events_.empty() || e.frame >= events_[byFrame_.back()].frame))
        byFrame_.push_back(events_.size());
    else
        indexed_ = false;
    events_.push_back(std::move(e));
}

std::string Replay::ToJson() const {
    json arr = json::array();
    for (auto& e : events_) {
        json j = {{"frame", e.frame}, {"type", e.type}};
        if (e.type == "down" || e.type == "move" || e.type == "up") {
            j["x"] = e.pos.x;
            j["y"] = e.pos.y;
            j["space"] = e.world ? "world" : "screen";
        }
        if (e.type == "click") j["target"] = e.target;
        arr.push_back(std::move(j));
    }
    return arr.dump(1);
}

bool Replay::Save(const std::string& file) const {
    std::ofstream out(file);
    if (!out) return false;
    out << ToJson() << "\n";
    out.flush();
    return static_cast<bool>(out);
}

std::vector<const ReplayEvent*> Replay::EventsAt(long frame) const {
    if (!indexed_) {
        byFrame_.resize(events_.size());
        for (size_t i = 0; i < byFrame_.size(); ++i) byFrame_[i] = i;
        std::stable_sort(byFrame_.begin(), byFrame_.end(),
                         [&](size_t a, size_t b) { return events_[a].frame < events_[b].frame; });
        indexed_ = true;
    }
    auto first = std::lower_bound(byFrame_.begin(), byFrame_.end(), frame,
                                  [&](size_t i, long f) { return events_[i].frame < f; });
    std::vector<const ReplayEvent*> out;
    for (auto it = first; it != byFrame_.end() && events_[*it].frame == frame; ++it)
        out.push_back(&events_[*it]);
    return out;
}

long Replay::lastFrame() const {
    long f = 0;
    for (auto& e : events_) f = std::max(f, e.frame);
    return f;
}

void SetReplayClickHandler(bool (*handler)(const std::string&)) { g_clickHandler = handler; }

void ApplyReplayEvent(const ReplayEvent& e, WorldToScreenFn converter) {
    Vector2 p = e.pos;
    if (e.world && converter) p = converter(p);
    if (e.type == "down")
        Input::PointerDown(p);
    else if (e.type == "move")
        Input::PointerMove(p);
    else if (e.type == "up")
        Input::PointerUp(p);
    else if (e.type == "cancel")
        Input::PointerCancel();
    else if (e.type == "back")
        Input::BackKey();
    else if (e.type == "pause")
        Application::SetPaused(true);
    else if (e.type == "resume")
        Application::SetPaused(false);
    else if (e.type == "click") {
        if (!g_clickHandler || !g_clickHandler(e.target))
            Log::Error("replay: cannot click \"" + e.target + "\" (no such active button)");
    }
}
