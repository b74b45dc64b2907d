// A shared stage file: one JSON object holding the stage's name, its record, its proof (the
// clearing input, as a replay) and a small preview picture (a PNG, in base64):
//   {"sunriseStage": 1, "name": "...", "record": {...}, "proof": [...], "preview": "iVBOR..."}
// JSON because the record and the replay are JSON already and are checked by their own
// readers; one text file survives mail and chat untouched. Decoding checks everything that
// can be checked without playing: the fields against the builder's rules, the templates
// named, sizes and counts in range, the proof's events and the picture's header.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/replay.h"
#include "stage/Stage.h"

struct SharedStage {
    std::string name;
    Stage record;
    Replay proof;
    std::string previewPng;  // the PNG file's bytes

    static constexpr int kVersion = 1;
    // Limits of a shared file; a stage past them is refused whole.
    static constexpr size_t kMaxBytes = 1u << 20;
    static constexpr size_t kMaxNameBytes = 48;
    static constexpr size_t kMaxGimmicks = 32, kMaxWalls = 32, kMaxRopes = 32, kMaxDevices = 8;
    static constexpr long kMaxProofFrames = 60 * 300;  // five minutes of play
    static constexpr size_t kMaxProofEvents = 20000;
    static constexpr size_t kMaxPreviewBytes = 96u << 10;
    static constexpr int kMaxPreviewSide = 512;
    // Where entries may stand (the play area and a few screens above it, for tall stages),
    // and how far they may be scaled (either way, a negative scale mirrors).
    static constexpr float kMaxX = 5.f, kMinY = -10.f, kMaxY = 60.f;
    static constexpr float kMinScale = 0.2f, kMaxScale = 4.f;

    std::string Encode() const;
    // The stage in `bytes`; nothing with one line in `error` saying what is wrong.
    static std::optional<SharedStage> Decode(std::string_view bytes, std::string& error);
    // An error as one printable line: the file's own text quoted in it (a key, a type, a
    // template) may hold line breaks or control bytes; they are shown escaped, and a very
    // long error is cut.
    static std::string OneLine(std::string_view error);
    // The checks of Decode on a record alone ("" when it passes).
    static std::string CheckRecord(const Stage& record);
    static std::string CheckName(const std::string& name);
    static std::string CheckProof(const Replay& proof);
    static std::string CheckPreview(const std::string& png);
};
