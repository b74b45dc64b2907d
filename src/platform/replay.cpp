// Replay files: parsing, saving and applying events.
#include "platform/replay.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/app.h"
#include "platform/input.h"
#include "platform/log.h"

using nlohmann::json;

namespace {
bool (*g_clickHandler)(const std::string&) = nullptr;
}

std::optional<Replay> Replay::Parse(const std::string& text, std::string& error) {
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        error = "replay is not valid JSON";
        return std::nullopt;
    }
    if (!j.is_array()) {
        error = "replay must be a JSON array of events";
        return std::nullopt;
    }
    Replay r;
    for (size_t i = 0; i < j.size(); ++i) {
        const json& e = j[i];
        std::string at = "event " + std::to_string(i) + ": ";
        if (!e.is_object() || !e.contains("frame") || !e["frame"].is_number_integer() || e["frame"].get<long>() < 1) {
            error = at + "needs a \"frame\" (an integer from 1)";
            return std::nullopt;
        }
        if (!e.contains("type") || !e["type"].is_string()) {
            error = at + "needs a \"type\"";
            return std::nullopt;
        }
        ReplayEvent ev;
        ev.frame = e["frame"].get<long>();
        ev.type = e["type"].get<std::string>();
        if (ev.type == "down" || ev.type == "move" || ev.type == "up") {
            if (!e.contains("x") || !e.contains("y") || !e["x"].is_number() || !e["y"].is_number()) {
                error = at + "\"" + ev.type + "\" needs numbers \"x\" and \"y\"";
                return std::nullopt;
            }
            ev.pos = {e["x"].get<float>(), e["y"].get<float>()};
            std::string space = e.value("space", std::string("screen"));
            if (space != "screen" && space != "world") {
                error = at + "\"space\" must be \"screen\" or \"world\"";
                return std::nullopt;
            }
            ev.world = space == "world";
        } else if (ev.type == "click") {
            if (!e.contains("target") || !e["target"].is_string()) {
                error = at + "\"click\" needs a \"target\" object path";
                return std::nullopt;
            }
            ev.target = e["target"].get<std::string>();
        } else if (ev.type != "back" && ev.type != "pause" && ev.type != "resume") {
            error = at + "unknown type \"" + ev.type + "\"";
            return std::nullopt;
        }
        r.events_.push_back(std::move(ev));
    }
    return r;
}

std::optional<Replay> Replay::Load(const std::string& file, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read replay file " + file;
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    auto r = Parse(ss.str(), error);
    if (!r) error = file + ": " + error;
    return r;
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
    return static_cast<bool>(out);
}

std::vector<const ReplayEvent*> Replay::EventsAt(long frame) const {
    std::vector<const ReplayEvent*> out;
    for (auto& e : events_)
        if (e.frame == frame) out.push_back(&e);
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
    if (e.type == "down") Input::PointerDown(p);
    else if (e.type == "move") Input::PointerMove(p);
    else if (e.type == "up") Input::PointerUp(p);
    else if (e.type == "back") Input::BackKey();
    else if (e.type == "pause") Application::SetPaused(true);
    else if (e.type == "resume") Application::SetPaused(false);
    else if (e.type == "click") {
        if (!g_clickHandler || !g_clickHandler(e.target))
            Log::Error("replay: cannot click \"" + e.target + "\" (no such active button)");
    }
}
