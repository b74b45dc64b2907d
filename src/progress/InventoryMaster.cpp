// Owned skins under the stored key "Inventory".
#include "progress/InventoryMaster.h"

#include <algorithm>
#include <cctype>

#include "platform/log.h"
#include "platform/resources.h"
#include "platform/settings.h"
#include "progress/Const.h"
#include "progress/StoredRecord.h"

SUNRISE_DEFINE_TYPE(InventoryMaster, Behaviour, )

bool InventoryMaster::isInstance = false;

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
    SaveInventory();
    return true;
}

void InventoryMaster::SaveInventory() { StoredRecord::Save(Const::prefInventory, inventory); }
