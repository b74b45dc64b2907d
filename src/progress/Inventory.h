// The stored inventory of owned skins, kept under "Inventory" as
// {"items":[{"itemName":"01"},{"itemName":"04"}]}.
#pragma once

#include <string>
#include <vector>

#include "platform/storage/json_record.h"

struct InventoryItem {
    std::string itemName;

    InventoryItem() = default;
    explicit InventoryItem(std::string name) : itemName(std::move(name)) {}
    static constexpr auto RecordFields() {
        return JsonRecord::Fields(JsonRecord::F("itemName", &InventoryItem::itemName));
    }
};

struct Inventory {
    std::vector<InventoryItem> items;

    static constexpr auto RecordFields() {
        return JsonRecord::Fields(JsonRecord::F("items", &Inventory::items));
    }
};
