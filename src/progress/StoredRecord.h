// Reading a record stored as JSON under a settings key. A value that cannot be read is
// copied to a backup key before anything can be written over it, so no progress is lost.
#pragma once

#include <string>

#include "platform/storage/json_record.h"
#include "platform/storage/settings.h"

namespace StoredRecord {
// Keeps the unreadable value of `key`, as stored, under "<key>.damaged" (or "<key>.damaged.2",
// ... when that holds another value). The first time a damage is kept it logs one error line;
// reading the same damage again finds its copy and says nothing. Returns the backup key.
std::string KeepDamaged(const std::string& key, const std::string& why);

// The record under `key`: a new record when the key is absent or "", and also when the
// value is unreadable (after keeping it aside; `damaged` then says so).
template <JsonRecord::Record T>
T Load(const std::string& key, bool* damaged = nullptr) {
    if (damaged) *damaged = false;
    Settings::Type type = Settings::TypeOf(key);
    if (type == Settings::Type::Absent) return T{};
    std::string error = "not a string";
    if (type == Settings::Type::String) {
        std::string text = Settings::GetString(key, "");
        if (text.empty()) return T{};
        T record;
        if (JsonRecord::FromJson(text, record, &error)) return record;
    }
    KeepDamaged(key, error);
    if (damaged) *damaged = true;
    return T{};
}

template <JsonRecord::Record T>
void Save(const std::string& key, const T& record) {
    Settings::SetString(key, JsonRecord::ToJson(record));
}
}  // namespace StoredRecord
