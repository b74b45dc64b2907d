// Proofs of made stages.
#include "share/StageProof.h"

#include <filesystem>

#include "builder/CreateScriptable.h"
#include "platform/core/log.h"
#include "platform/core/number_format.h"
#include "platform/storage/data_file.h"
#include "platform/storage/json_record.h"

namespace {
std::string Beside(int32_t slot, const char* suffix) {
    std::string record = CreateScriptable::SavedPath(slot);
    return record.substr(0, record.size() - std::string(".json").size()) + suffix;
}
}  // namespace

std::string StageProof::PathOf(int32_t slot) { return Beside(slot, ".proof.json"); }
std::string StageProof::PreviewPathOf(int32_t slot) { return Beside(slot, ".preview.png"); }
std::string StageProof::DefaultName(int32_t slot) { return "Stage " + Format::ZeroPadded(slot, 3); }

std::string StageProof::ToJson() const {
    std::string out = "{\"name\":";
    JsonRecord::AppendString(out, name);
    out += ",\"record\":" + record.ToJson() + ",\"replay\":" + replay.ToJson() + "}\n";
    return out;
}

std::optional<StageProof> StageProof::Parse(const std::string& text, const std::string& fileName,
                                            std::string& error) {
    JsonRecord::Document doc(text);
    if (!doc.ok() || !doc.Root().IsObject()) {
        error =
            fileName + ": not a proof (" + (doc.ok() ? "expected an object" : doc.error()) + ")";
        return std::nullopt;
    }
    bool hasName = false, hasRecord = false, hasReplay = false;
    JsonRecord::Value name = doc.Root().Get("name", hasName);
    JsonRecord::Value record = doc.Root().Get("record", hasRecord);
    JsonRecord::Value replay = doc.Root().Get("replay", hasReplay);
    if (!hasName || !name.IsString() || !hasRecord || !hasReplay) {
        error = fileName + ": a proof needs \"name\", \"record\" and \"replay\"";
        return std::nullopt;
    }
    StageProof proof;
    proof.name = name.AsString();
    bool ok = false;
    proof.record = Stage::Parse(record.Dump(), fileName + "#/record", &ok);
    if (!ok) {
        error = fileName + ": its record does not read";
        return std::nullopt;
    }
    std::string replayError;
    std::optional<Replay> r = Replay::Parse(replay.Dump(), replayError);
    if (!r) {
        error = fileName + ": replay: " + replayError;
        return std::nullopt;
    }
    proof.replay = std::move(*r);
    return proof;
}

bool StageProof::Keep(int32_t slot, const Stage& record, const Replay& replay,
                      const std::string& name, std::string& error) {
    StageProof proof;
    proof.name = name;
    proof.record = record;
    proof.replay = replay;
    std::string dir = std::filesystem::path(PathOf(slot)).parent_path().string();
    return DataFile::PlainDirectory(dir, error, true) &&
           DataFile::Replace(CreateScriptable::SavedPath(slot), record.ToJson() + "\n", error) &&
           DataFile::Replace(PathOf(slot), proof.ToJson(), error);
}

std::optional<StageProof> StageProof::Load(int32_t slot, std::string& error) {
    std::string path = PathOf(slot);
    std::string dir = std::filesystem::path(path).parent_path().string();
    if (!DataFile::PlainDirectory(dir, error, false)) return std::nullopt;
    std::optional<std::string> text = DataFile::Read(path, error, kMaxBytes);
    if (!text) return std::nullopt;
    return Parse(*text, path, error);
}

bool StageProof::IsProven(int32_t slot) {
    std::string error;
    std::optional<StageProof> proof = Load(slot, error);
    if (!proof) return false;
    std::optional<Stage> saved = CreateScriptable::LoadSaved(slot);
    return saved && saved->ToJson() == proof->record.ToJson();
}
