// Sharing a made stage: only a proven one (its saved record is the one its proof cleared),
// and only after its proof has cleared it again headless. The file holds the stage's name,
// record, proof and a small picture of the stage drawn as it stands before the run.
#pragma once

#include <cstdint>
#include <string>

namespace StageExport {
// The preview's size in pixels: a quarter of the phone's portrait canvas, and small.
constexpr int kPreviewWidth = 135, kPreviewHeight = 240;

// Writes made stage `slot` to `file` (whole or not at all); "" when done, else one line.
// Opens the headless display for the preview when none is open.
std::string ExportFile(int32_t slot, const std::string& file, const std::string& assetRoot);
}  // namespace StageExport
