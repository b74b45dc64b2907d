// Shared stage files imported as any bytes: a file is refused with one line and the data
// directory is left as it was, or it is kept whole (record, proof and preview in one free
// slot) as a proven made stage. Files whose proof is longer than a few seconds of play are
// only decoded: the proof run would take the fuzzer's time, not find more.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "builder/CreateScriptable.h"
#include "fuzz_support.h"
#include "share/SharedStage.h"
#include "share/StageImport.h"
#include "share/StageProof.h"

namespace {
namespace fs = std::filesystem;
constexpr long kLongestPlayedProof = 900;

// The made-stage folder's entries and sizes: what a refused file must leave alone.
std::map<std::string, uintmax_t> Listing(const std::string& dir) {
    std::map<std::string, uintmax_t> out;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        out[it->path().filename().string()] = fs::file_size(it->path(), ec);
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Quiet();
    Settings::Close();  // a proof run's clear is no stage's clear
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::string error;
    std::optional<SharedStage> decoded = SharedStage::Decode(bytes, error);
    if (!decoded) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    if (decoded->proof.lastFrame() > kLongestPlayedProof) return 0;

    const std::string dir = Application::dataDir() + "/made_stages";
    fs::create_directories(dir);
    const auto before = Listing(dir);
    StageImport::Result r = StageImport::ImportBytes(bytes, FuzzSupport::AssetRoot());
    if (!r.ok) {
        if (r.error.empty() || r.error.find('\n') != std::string::npos) std::abort();
        if (Listing(dir) != before) std::abort();  // a refused file changed nothing
        return 0;
    }
    if (!StageProof::IsProven(r.slot)) std::abort();
    // The next input starts from the same empty folder.
    std::error_code ec;
    for (const std::string& path : {CreateScriptable::SavedPath(r.slot), StageProof::PathOf(r.slot),
                                    StageProof::PreviewPathOf(r.slot)})
        fs::remove(path, ec);
    return 0;
}
