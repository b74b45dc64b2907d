// The proof of a made stage: the input of a trial that cleared it (world-space pointer
// events from the start of the trial, as the shipped stages' replays), kept beside the made
// record as "made_stages/stageNNN.proof.json" with the stage's name and the record it
// cleared. A made stage is proven while its saved record is the one its proof cleared; a
// draft saved since (the layout changed) is unproven again and cannot be shared.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/core/replay.h"
#include "stage/Stage.h"

class StageProof {
  public:
    std::string name;
    Stage record;  // the record the replay cleared
    Replay replay;

    // The largest proof file read back.
    static constexpr size_t kMaxBytes = 4u << 20;

    static std::string PathOf(int32_t slot);
    // The small picture of the stage kept with an imported or shared one.
    static std::string PreviewPathOf(int32_t slot);
    // "Stage NNN": the name of a made stage until the player gives it one.
    static std::string DefaultName(int32_t slot);

    // Keeps `record` as the made record of `slot` and this proof beside it, each file whole
    // or not at all. False with `error` when either cannot be written.
    static bool Keep(int32_t slot, const Stage& record, const Replay& replay,
                     const std::string& name, std::string& error);
    // The kept proof of `slot`; nothing when there is none (error empty) or it cannot be read.
    static std::optional<StageProof> Load(int32_t slot, std::string& error);
    // True when `slot` has a proof that cleared the record saved there now.
    static bool IsProven(int32_t slot);

    std::string ToJson() const;
    // Reads a proof file's text; false with one line in `error`.
    static std::optional<StageProof> Parse(const std::string& text, const std::string& fileName,
                                           std::string& error);
};
