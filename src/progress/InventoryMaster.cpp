// Owned skins under the stored key "Inventory".
#include "progress/InventoryMaster.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/settings.h"
#include "progress/Const.h"
#include "progress/StoredRecord.h"

SUNRISE_DEFINE_TYPE(InventoryMaster, Behaviour, )

bool InventoryMaster::isInstance = false;

void InventoryMaster::Awake() {
    inventory = LoadInventory();
    if (IsExistItem("01")) return;
    AddItem("01");
    Settings::SetString(Const::prefSelectSkin, "01");
    Log::Info("初回起動、スキン獲得");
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
    SaveInventory();
    return true;
}

void InventoryMaster::SaveInventory() { StoredRecord::Save(Const::prefInventory, inventory); }
