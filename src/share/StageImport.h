// Importing a shared stage: the file checked whole (SharedStage::Decode), its proof played
// headless on its record, and only then the stage kept in a free made-stage slot after the
// shipped stages, with its proof and preview, so that it appears on the make-stage page.
// A stage whose name is taken is kept beside the other under "NAME (2)"; nothing is ever
// written over. A refused file changes nothing and says why in one line. Every write goes
// through the data directory's no-follow file helpers, into "made_stages" only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace StageImport {
struct Result {
    bool ok = false;
    std::string error;  // one line, when refused
    int32_t slot = 0;   // where the stage was kept
    std::string name;   // the name it was kept under
};

// The most made-stage slots; imported stages take the first free one above the shipped ones.
constexpr int32_t kLastSlot = 999;

Result ImportFile(const std::string& file, const std::string& assetRoot);
Result ImportBytes(std::string_view bytes, const std::string& assetRoot);
// The first slot above the shipped stages with no made record, proof or preview (a link
// there counts as taken); 0 when all are.
int32_t FreeSlot();
// `wanted`, or "wanted (2)", "wanted (3)"... the first no kept proof carries.
std::string FreeName(const std::string& wanted);
}  // namespace StageImport
