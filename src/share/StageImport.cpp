// Shared stage import.
#include "share/StageImport.h"

#include <filesystem>
#include <set>
#include <system_error>

#include "builder/CreateScriptable.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/storage/data_file.h"
#include "share/ProofRun.h"
#include "share/SharedStage.h"
#include "share/StageProof.h"

namespace fs = std::filesystem;

namespace {
// Present as anything, a dangling link included.
bool Taken(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found ||
           (ec && ec != std::errc::no_such_file_or_directory);
}

std::set<std::string> KeptNames() {
    std::set<std::string> names;
    std::string dir = fs::path(StageProof::PathOf(1)).parent_path().string(), error;
    if (!DataFile::PlainDirectory(dir, error, false)) return names;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        std::string file = it->path().filename().string();
        if (file.rfind("stage", 0) != 0 || !file.ends_with(".proof.json")) continue;
        std::optional<std::string> text =
            DataFile::Read(it->path().string(), error, StageProof::kMaxBytes);
        if (!text) continue;
        if (auto proof = StageProof::Parse(*text, file, error)) names.insert(proof->name);
    }
    return names;
}
}  // namespace

int32_t StageImport::FreeSlot() {
    for (int32_t slot = Stage::Count() + 1; slot <= kLastSlot; ++slot)
        if (!Taken(CreateScriptable::SavedPath(slot)) && !Taken(StageProof::PathOf(slot)) &&
            !Taken(StageProof::PreviewPathOf(slot)))
            return slot;
    return 0;
}

std::string StageImport::FreeName(const std::string& wanted) {
    std::set<std::string> names = KeptNames();
    if (!names.count(wanted)) return wanted;
    for (int n = 2;; ++n) {
        std::string name = wanted + " (" + std::to_string(n) + ")";
        if (!names.count(name)) return name;
    }
}

StageImport::Result StageImport::ImportFile(const std::string& file, const std::string& assetRoot) {
    std::string error;
    std::optional<std::string> bytes = DataFile::Read(file, error, SharedStage::kMaxBytes);
    if (!bytes) {
        Result r;
        r.error = error.empty() ? "no such file" : error;
        return r;
    }
    return ImportBytes(*bytes, assetRoot);
}

namespace {
// The import itself; ImportBytes makes its error one printable line.
StageImport::Result ImportChecked(std::string_view bytes, const std::string& assetRoot) {
    StageImport::Result r;
    // The templates a record names are looked for where the game's assets are, before any
    // world has set the place (the command line imports before the game starts).
    Resources::SetRoot(assetRoot);
    std::optional<SharedStage> stage = SharedStage::Decode(bytes, r.error);
    if (!stage) return r;
    std::string dir = fs::path(CreateScriptable::SavedPath(1)).parent_path().string();
    if (!DataFile::PlainDirectory(dir, r.error, false)) return r;
    int32_t slot = StageImport::FreeSlot();
    if (slot == 0) {
        r.error = "every made-stage slot is taken";
        return r;
    }
    ProofRun::Result run = ProofRun::Play(stage->record, stage->proof, assetRoot);
    if (!run.cleared) {
        r.error = run.error;
        return r;
    }
    std::string name = StageImport::FreeName(stage->name);
    // Written whole or taken out again: the slot was free, so what is removed is ours.
    std::vector<std::string> written;
    auto write = [&](const std::string& path, const std::string& text) {
        if (!DataFile::Replace(path, text, r.error)) return false;
        written.push_back(path);
        return true;
    };
    StageProof proof;
    proof.name = name;
    proof.record = stage->record;
    proof.replay = stage->proof;
    bool ok = DataFile::PlainDirectory(dir, r.error, true) &&
              write(StageProof::PreviewPathOf(slot), stage->previewPng) &&
              write(CreateScriptable::SavedPath(slot), stage->record.ToJson() + "\n") &&
              write(StageProof::PathOf(slot), proof.ToJson());
    if (!ok) {
        std::error_code ec;
        for (const std::string& path : written) fs::remove(path, ec);
        return r;
    }
    r.ok = true;
    r.error.clear();
    r.slot = slot;
    r.name = name;
    Log::Info("imported \"" + name + "\" as made stage " + std::to_string(slot));
    return r;
}
}  // namespace

StageImport::Result StageImport::ImportBytes(std::string_view bytes, const std::string& assetRoot) {
    Result r = ImportChecked(bytes, assetRoot);
    r.error = SharedStage::OneLine(r.error);
    return r;
}
