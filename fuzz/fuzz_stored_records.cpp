// Stored records under "ClearStage" and "Inventory": whatever value the store holds (any
// text, or a number where text belongs), reading gives a usable record, a damaged value is
// kept aside exactly as stored before anything overwrites it, and saving works after.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "progress/ClearStageController.h"
#include "progress/Const.h"
#include "progress/Inventory.h"
#include "progress/StoredRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzSupport::Quiet();
    if (size < 1) return 0;
    uint8_t mode = data[0];
    std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const char* key = mode & 1 ? Const::prefInventory : Const::prefClearStage;
    Settings::DeleteAll();
    switch ((mode >> 1) % 4) {
        case 0:
        case 1:
            Settings::SetString(key, text);
            break;
        case 2: {
            int v = 0;
            std::memcpy(&v, text.data(), std::min(sizeof v, text.size()));
            Settings::SetInt(key, v);
            break;
        }
        case 3: {
            float f = 0;
            std::memcpy(&f, text.data(), std::min(sizeof f, text.size()));
            Settings::SetFloat(key, f);
            break;
        }
    }
    Settings::CopyValue(key, "fuzz.original");
    const std::string backup = std::string(key) + ".damaged";
    bool damaged = false;
    if (mode & 1) {
        Inventory inv = StoredRecord::Load<Inventory>(key, &damaged);
        if (damaged != Settings::HasKey(backup)) std::abort();
        inv.items.emplace_back("01");
        StoredRecord::Save(key, inv);
        if (StoredRecord::Load<Inventory>(key, &damaged).items.empty() || damaged) std::abort();
    } else {
        ClearStageController c;
        if (c.clearStages.clearStageNos.empty()) std::abort();
        damaged = Settings::HasKey(backup);
        c.SaveClearStage(7);
        if (c.LoadClearList().clearStageNos.empty()) std::abort();
    }
    // A damaged value is kept exactly as it was stored, and only once.
    if (damaged && !Settings::SameValue(backup, "fuzz.original")) std::abort();
    if (Settings::HasKey(backup + ".2")) std::abort();
    return 0;
}
