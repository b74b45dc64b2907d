// The inventory of owned skins, loaded when the behaviour is created; on the first start it
// grants the first skin "01" and selects it.
#pragma once

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/reflection.h"
#include "progress/Inventory.h"

class InventoryMaster : public Behaviour {
    SUNRISE_TYPE(InventoryMaster)
  public:
    Inventory inventory;

    void Awake() override;

    // The stored inventory; empty when absent (an unreadable value is kept aside first).
    Inventory LoadInventory();
    bool IsExistItem(const std::string& itemName) const;
    // Adds the item unless owned, then stores the inventory in every case.
    void AddItem(const std::string& itemName);
    // Removes every item of that name and stores; false (and nothing stored) if none.
    bool DeleteItem(const std::string& itemName);
    // Stores the inventory, merged in one transaction with what is stored then: skins another
    // copy of the game stored meanwhile are kept, skins deleted here stay deleted.
    void SaveInventory();
    Inventory GetInventory() const { return inventory; }

  private:
    std::vector<std::string> deleted_;
};
