// Shared stage files.
#include "share/SharedStage.h"

#include <cmath>
#include <cstdint>
#include <set>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/storage/json_record.h"
#include "share/Base64.h"

namespace {
constexpr float kMaxX = SharedStage::kMaxX, kMinY = SharedStage::kMinY, kMaxY = SharedStage::kMaxY;
constexpr float kMinScale = SharedStage::kMinScale, kMaxScale = SharedStage::kMaxScale;
constexpr float kMaxTurn = 360.f, kMaxMove = 10.f, kMaxParam = 200.f;

// The devices a shared stage may place, each with the settings it may change.
struct KnownDevice {
    const char* templatePath;
    std::set<std::string> fields;
};
const KnownDevice kDevices[] = {
    {"Yokai/Devices/Windmill",
     {"WindmillController.rotateSpeed", "WindmillController.rotateDirect",
      "WindmillController.rotate"}},
    {"Yokai/Devices/Swing", {"SwingController.swingSpeed", "SwingController.rotateDirect"}},
    {"Yokai/Devices/Cannon",
     {"CannonController.tilt", "CannonController.rotateDirect", "CannonController.rotate"}},
    {"Yokai/Thrower",
     {"StartPipeController.initVelo", "StartPipeController.villanItem",
      "StartPipeController.bomNum"}},
};

bool Within(float v, float lo, float hi) { return std::isfinite(v) && v >= lo && v <= hi; }

std::string Number(float v) {
    std::string s;
    JsonRecord::AppendFloat(s, v);
    return s;
}

std::string CheckPos(const std::string& entry, Vector2 p) {
    if (!Within(p.x, -kMaxX, kMaxX) || !Within(p.y, kMinY, kMaxY))
        return entry + "/pos (" + Number(p.x) + ", " + Number(p.y) + ") is outside the stage";
    return {};
}

std::string CheckScale(const std::string& entry, Vector3 s) {
    for (float v : {s.x, s.y})
        if (!Within(std::fabs(v), kMinScale, kMaxScale))
            return entry + "/size " + Number(v) + " is outside " + Number(kMinScale) + ".." +
                   Number(kMaxScale);
    if (!Within(s.z, -kMaxScale, kMaxScale))
        return entry + "/size z " + Number(s.z) + " is out of range";
    return {};
}

std::string CheckTurn(const std::string& entry, const char* field, float v) {
    if (!Within(v, -kMaxTurn, kMaxTurn))
        return entry + "/" + field + " " + Number(v) + " is outside -360..360";
    return {};
}

std::string CheckMove(const std::string& entry, const char* field, float v) {
    if (!Within(v, -kMaxMove, kMaxMove))
        return entry + "/" + field + " " + Number(v) + " is outside -10..10";
    return {};
}

std::string CheckParams(const std::string& entry, const std::vector<float>& params) {
    for (size_t i = 0; i < params.size(); ++i)
        if (!Within(params[i], -kMaxParam, kMaxParam))
            return entry + "/objParams/" + std::to_string(i) + " is out of range";
    return {};
}

std::string CheckTemplate(const std::string& entry, const std::string& path) {
    if (!Resources::IsValidPath(path) || !Resources::Exists(path, ".json"))
        return entry + ": no template \"" + path + "\"";
    return {};
}

// A device setting: a number, or up to three numbers (a vector), each in range.
bool SettingInRange(const JsonRecord::Value& v) {
    if (v.IsNumber()) return Within(static_cast<float>(v.AsDouble()), -kMaxParam, kMaxParam);
    if (!v.IsArray() || v.Size() == 0 || v.Size() > 3) return false;
    for (size_t i = 0; i < v.Size(); ++i)
        if (!v.At(i).IsNumber() ||
            !Within(static_cast<float>(v.At(i).AsDouble()), -kMaxParam, kMaxParam))
            return false;
    return true;
}

std::string CheckDevice(const std::string& entry, const DeviceInfo& d) {
    const KnownDevice* known = nullptr;
    for (const KnownDevice& k : kDevices)
        if (d.templatePath == k.templatePath) known = &k;
    if (!known) return entry + ": \"" + d.templatePath + "\" is not a device a stage may place";
    if (std::string e = CheckTemplate(entry, d.templatePath); !e.empty()) return e;
    if (d.fields.text.empty() || d.fields.text == "null") return {};
    JsonRecord::Document doc(d.fields.text);
    if (!doc.ok() || !doc.Root().IsObject()) return entry + "/fields: expected an object";
    for (const std::string& key : doc.Root().Keys()) {
        if (!known->fields.count(key))
            return entry + "/fields: \"" + key + "\" is not a setting of " + d.templatePath;
        bool found = false;
        if (!SettingInRange(doc.Root().Get(key, found)))
            return entry + "/fields/" + key + " is out of range";
    }
    return {};
}

// Well-formed UTF-8 (no overlong forms, no surrogates).
bool IsUtf8(const std::string& s) {
    for (size_t i = 0; i < s.size();) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        size_t n = 0;
        uint32_t cp = 0;
        if ((c >> 5) == 6) {
            n = 1, cp = c & 0x1f;
        } else if ((c >> 4) == 14) {
            n = 2, cp = c & 0x0f;
        } else if ((c >> 3) == 30) {
            n = 3, cp = c & 0x07;
        } else {
            return false;
        }
        if (s.size() - i <= n) return false;
        for (size_t k = 1; k <= n; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d >> 6) != 2) return false;
            cp = (cp << 6) | (d & 0x3f);
        }
        static const uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (cp < kMin[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += n + 1;
    }
    return true;
}

uint32_t BigEndian32(const std::string& s, size_t at) {
    return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
           (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}
}  // namespace

std::string SharedStage::CheckName(const std::string& name) {
    if (name.empty()) return "the stage has no name";
    if (name.size() > kMaxNameBytes)
        return "the name is longer than " + std::to_string(kMaxNameBytes) + " bytes";
    if (!IsUtf8(name)) return "the name is not UTF-8 text";
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return "the name holds a control character";
    if (name.front() == ' ' || name.back() == ' ') return "the name starts or ends with a space";
    return {};
}

std::string SharedStage::CheckRecord(const Stage& r) {
    if (!r.goal) return "record: the stage has no goal";
    if (r.gimmicks.size() > kMaxGimmicks || r.walls.size() > kMaxWalls ||
        r.ropes.size() > kMaxRopes || r.devices.size() > kMaxDevices)
        return "record: more entries than a stage may hold (" + std::to_string(kMaxGimmicks) +
               " gimmicks, " + std::to_string(kMaxWalls) + " walls, " + std::to_string(kMaxRopes) +
               " rope points, " + std::to_string(kMaxDevices) + " devices)";
    std::string e;
    auto first = [&](std::string found) {
        if (e.empty()) e = std::move(found);
    };
    first(CheckPos("record: goal", r.goal->pos));
    first(CheckScale("record: goal", r.goal->scale));
    first(CheckTurn("record: goal", "rotateZ", r.goal->rotateZ));
    for (size_t i = 0; i < r.gimmicks.size() && e.empty(); ++i) {
        const GimmickInfo& g = r.gimmicks[i];
        std::string entry = "record: gimmicks/" + std::to_string(i);
        first(CheckPos(entry, g.pos));
        first(CheckScale(entry, g.size));
        first(CheckTurn(entry, "rotateZ", g.rotateZ));
        first(CheckMove(entry, "moveX", g.moveX));
        first(CheckMove(entry, "moveY", g.moveY));
        first(CheckMove(entry, "moveSpeedX", g.moveSpeedX));
        first(CheckMove(entry, "moveSpeedY", g.moveSpeedY));
        first(CheckParams(entry, g.objParams));
        if (!e.empty()) break;
        std::optional<std::string> path = g.TemplatePath();
        if (!path)
            first(entry + ": objParams needs a design number");
        else if (!path->empty())
            first(CheckTemplate(entry, *path));
        if (g.type == GimmickInfo::GIMMICK_TYPE::ROCK && g.objParams.size() < 2)
            first(entry + ": objParams needs a rotation speed");
    }
    for (size_t i = 0; i < r.ropes.size() && e.empty(); ++i)
        first(CheckPos("record: ropes/" + std::to_string(i), r.ropes[i].pos));
    for (size_t i = 0; i < r.walls.size() && e.empty(); ++i) {
        const WallInfo& w = r.walls[i];
        std::string entry = "record: walls/" + std::to_string(i);
        first(CheckPos(entry, w.pos));
        first(CheckScale(entry, w.size));
        first(CheckTurn(entry, "rotateY", w.rotateY));
        first(CheckTurn(entry, "rotateZ", w.rotateZ));
        first(CheckParams(entry, w.objParams));
        if (!e.empty()) break;
        std::optional<std::string> path = w.TemplatePath();
        first(path ? CheckTemplate(entry, *path)
                   : entry + ": objParams needs a side and a design number");
    }
    for (size_t i = 0; i < r.devices.size() && e.empty(); ++i) {
        const DeviceInfo& d = r.devices[i];
        std::string entry = "record: devices/" + std::to_string(i);
        first(CheckPos(entry, d.pos));
        first(CheckScale(entry, d.size));
        first(CheckTurn(entry, "rotateY", d.rotateY));
        first(CheckTurn(entry, "rotateZ", d.rotateZ));
        first(CheckDevice(entry, d));
    }
    return e;
}

std::string SharedStage::CheckProof(const Replay& proof) {
    if (proof.events().empty()) return "proof: no input";
    if (proof.events().size() > kMaxProofEvents)
        return "proof: more than " + std::to_string(kMaxProofEvents) + " events";
    if (proof.lastFrame() > kMaxProofFrames) return "proof: longer than five minutes of play";
    for (size_t i = 0; i < proof.events().size(); ++i) {
        const ReplayEvent& ev = proof.events()[i];
        std::string entry = "proof: event " + std::to_string(i);
        bool pointer = ev.type == "down" || ev.type == "move" || ev.type == "up";
        if (pointer && !ev.world) return entry + ": pointer events must be in world space";
        if (ev.type == "click" && ev.target.rfind("Canvas/", 0) != 0)
            return entry + ": a click must be on a button of the stage's canvas";
        if (!pointer && ev.type != "click" && ev.type != "cancel")
            return entry + ": \"" + ev.type + "\" has no place in a proof";
    }
    return {};
}

std::string SharedStage::CheckPreview(const std::string& png) {
    static const char kSignature[] = "\x89PNG\r\n\x1a\n";
    if (png.size() > kMaxPreviewBytes)
        return "preview: larger than " + std::to_string(kMaxPreviewBytes / 1024) + " KiB";
    // The signature, then the IHDR chunk: length 13, type, width, height.
    if (png.size() < 33 || png.compare(0, 8, kSignature, 8) != 0 || BigEndian32(png, 8) != 13 ||
        png.compare(12, 4, "IHDR") != 0)
        return "preview: not a PNG picture";
    uint32_t w = BigEndian32(png, 16), h = BigEndian32(png, 20);
    if (w < 1 || h < 1 || w > uint32_t(kMaxPreviewSide) || h > uint32_t(kMaxPreviewSide))
        return "preview: larger than " + std::to_string(kMaxPreviewSide) + " pixels a side";
    return {};
}

std::string SharedStage::Encode() const {
    std::string out = "{\"sunriseStage\":" + std::to_string(kVersion) + ",\"name\":";
    JsonRecord::AppendString(out, name);
    out += ",\n\"record\":" + record.ToJson() + ",\n\"proof\":" + proof.ToJson() +
           ",\n\"preview\":\"" + Base64::Encode(previewPng) + "\"}\n";
    return out;
}

std::string SharedStage::OneLine(std::string_view error) {
    constexpr size_t kLongest = 300;
    std::string out;
    for (unsigned char c : error) {
        if (out.size() >= kLongest) {
            out += "...";
            break;
        }
        if (c < 0x20 || c == 0x7f) {
            static const char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::optional<SharedStage> SharedStage::Decode(std::string_view bytes, std::string& error) {
    auto fail = [&](std::string why) -> std::optional<SharedStage> {
        error = OneLine(why);
        return std::nullopt;
    };
    if (bytes.size() > kMaxBytes)
        return fail("larger than " + std::to_string(kMaxBytes >> 20) + " MiB");
    JsonRecord::Document doc(bytes);
    if (!doc.ok()) return fail("not a shared stage (" + doc.error() + ")");
    JsonRecord::Value root = doc.Root();
    if (!root.IsObject()) return fail("not a shared stage (expected a JSON object)");
    for (const std::string& key : root.Keys())
        if (key != "sunriseStage" && key != "name" && key != "record" && key != "proof" &&
            key != "preview")
            return fail("unknown key \"" + key + "\"");
    bool found = false;
    JsonRecord::Value version = root.Get("sunriseStage", found);
    int64_t v = 0;
    if (!found || !version.IsInteger() || !version.AsInt64(v))
        return fail("not a shared stage (no \"sunriseStage\" version)");
    if (v != kVersion)
        return fail("made by another version of the game (version " + std::to_string(v) + ")");

    SharedStage out;
    JsonRecord::Value name = root.Get("name", found);
    if (!found || !name.IsString()) return fail("\"name\" must be text");
    out.name = name.AsString();
    if (std::string e = CheckName(out.name); !e.empty()) return fail(e);

    JsonRecord::Value record = root.Get("record", found);
    if (!found || !record.IsObject()) return fail("\"record\" must be a stage record");
    size_t logged = Log::Recent().size();
    bool ok = false;
    out.record = Stage::Parse(record.Dump(), "record", &ok);
    if (!ok) {
        // Parse has said what is wrong in one line.
        const auto& lines = Log::Recent();
        std::string line = lines.size() > logged ? lines[logged] : "record: does not read";
        if (line.rfind("error: ", 0) == 0) line = line.substr(7);
        return fail(line);
    }
    if (std::string e = CheckRecord(out.record); !e.empty()) return fail(e);

    JsonRecord::Value proof = root.Get("proof", found);
    if (!found || !proof.IsArray()) return fail("\"proof\" must be a replay (an array of events)");
    if (proof.Size() > kMaxProofEvents)
        return fail("proof: more than " + std::to_string(kMaxProofEvents) + " events");
    std::string replayError;
    std::optional<Replay> replay = Replay::Parse(proof.Dump(), replayError);
    if (!replay) return fail("proof: " + replayError);
    out.proof = std::move(*replay);
    if (std::string e = CheckProof(out.proof); !e.empty()) return fail(e);

    JsonRecord::Value preview = root.Get("preview", found);
    if (!found || !preview.IsString()) return fail("\"preview\" must be a PNG picture in base64");
    std::string text = preview.AsString();
    if (text.size() > (kMaxPreviewBytes + 2) / 3 * 4)
        return fail("preview: larger than " + std::to_string(kMaxPreviewBytes / 1024) + " KiB");
    std::optional<std::string> png = Base64::Decode(text);
    if (!png) return fail("preview: not base64");
    out.previewPng = std::move(*png);
    if (std::string e = CheckPreview(out.previewPng); !e.empty()) return fail(e);
    return out;
}
