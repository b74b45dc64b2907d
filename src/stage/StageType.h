// The kind of a stage, kept in its record and shown on its map button and start card.
#pragma once

#include <cstdint>

// Stored as a 32-bit integer in stage records.
enum class StageType : int32_t { NORMAL = 0, CANDLE = 1, BOSS = 2 };
