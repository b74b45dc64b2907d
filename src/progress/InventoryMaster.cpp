// Owned skins under the stored key "Inventory".
#include "progress/InventoryMaster.h"

#include <algorithm>
#include <cctype>

#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/storage/settings.h"
#include "progress/Const.h"
#include "progress/StoredRecord.h"

SUNRISE_DEFINE_TYPE(InventoryMaster, Behaviour, )

namespace {
// A skin name the game can show: two digits naming a skin folder with its sheet.
bool IsShippedSkin(const std::string& name) {
    if (name.size() != 2 || !std::isdigit(static_cast<unsigned char>(name[0])) ||
        !std::isdigit(static_cast<unsigned char>(name[1])))
        return false;
    return Resources::Exists("Skin/" + name + "/character_" + name, ".sheet.json");
}
}  // namespace

void InventoryMaster::Awake() {
    bool damaged = false;
    inventory = StoredRecord::Load<Inventory>(Const::prefInventory, &damaged);
    if (IsExistItem("01")) return;
    AddItem("01");
    // An unreadable inventory is not a first start: the skin the player wears was theirs, so
    // it stays selected and owned.
    std::string worn = Settings::GetString(Const::prefSelectSkin, "");
    if (damaged && IsShippedSkin(worn)) {
        AddItem(worn);
        return;
    }
    Settings::SetString(Const::prefSelectSkin, "01");
    Log::Info("First start: skin 01 given and worn");
}

Inventory InventoryMaster::LoadInventory() {
    return StoredRecord::Load<Inventory>(Const::prefInventory);
}

bool InventoryMaster::IsExistItem(const std::string& itemName) const {
    return std::any_of(inventory.items.begin(), inventory.items.end(),
                       [&](const InventoryItem& i) { return i.itemName == itemName; });
}

void InventoryMaster::AddItem(const std::string& itemName) {
    if (!IsExistItem(itemName)) inventory.items.emplace_back(itemName);
    SaveInventory();
}

bool InventoryMaster::DeleteItem(const std::string& itemName) {
    if (!IsExistItem(itemName)) return false;
    std::erase_if(inventory.items, [&](const InventoryItem& i) { return i.itemName == itemName; });
    deleted_.push_back(itemName);
    SaveInventory();
    return true;
}

void InventoryMaster::SaveInventory() {
    auto has = [](const Inventory& inv, const std::string& name) {
        return std::any_of(inv.items.begin(), inv.items.end(),
                           [&](const InventoryItem& i) { return i.itemName == name; });
    };
    Settings::Atomically([mine = inventory, deleted = deleted_, has] {
        Inventory merged = StoredRecord::Load<Inventory>(Const::prefInventory);
        std::erase_if(merged.items, [&](const InventoryItem& i) {
            return std::find(deleted.begin(), deleted.end(), i.itemName) != deleted.end() &&
                   !has(mine, i.itemName);
        });
        for (auto& item : mine.items)
            if (!has(merged, item.itemName)) merged.items.push_back(item);
        StoredRecord::Save(Const::prefInventory, merged);
        return true;
    });
}
