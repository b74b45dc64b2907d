// A proof played headless: the record built in the stage maker of a fresh world (nothing is
// read from or written to the data directory for it) and the proof's input applied at its
// frames, as the executable applies a --replay. Used before a shared stage is written out
// and before an imported one is kept.
#pragma once

#include <string>

#include "platform/core/replay.h"
#include "stage/Stage.h"

namespace ProofRun {
// Frames the stage may take after the proof's last event to reach the goal (the sun rises
// into it after the last stroke).
constexpr long kSettleFrames = 600;

struct Result {
    bool cleared = false;
    // Why not, in one line: a build error of the record, or that the run did not clear.
    std::string error;
};

// Plays `proof` on `record` with the assets under `assetRoot`. No world may be running (one
// world at a time). With no settings store open, the run has a scratch one of its own, so
// that its clear is no stage's clear.
Result Play(const Stage& record, const Replay& proof, const std::string& assetRoot);
// Draws `record` as it stands before a run, without the stage's controls, to a PNG file (the
// display must be open); "" when done, else one line.
std::string DrawPreview(const Stage& record, const std::string& assetRoot,
                        const std::string& pngPath);
}  // namespace ProofRun
