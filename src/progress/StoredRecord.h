// Reading a record stored as JSON under a settings key. A value that cannot be read is
// copied to a backup key before anything can be written over it, so no progress is lost.
#pragma once

#include <string>

#include "platform/json_record.h"
#include "platform/settings.h"

namespace StoredRecord {
// Keeps `text`, the unreadable value of `key`, under "<key>.damaged" (or "<key>.damaged.2",
// ... when that holds another value) and logs one error line. Returns the backup key.
std::string KeepDamaged(const std::string& key, const std::string& text, const std::string& why);

// The record under `key`: a new record when the key is absent or "", and also when the
// value is unreadable (after keeping it aside).
template <JsonRecord::Record T>
T Load(const std::string& key) {
    std::string text = Settings::GetString(key, "");
    if (text.empty()) return T{};
    T record;
    std::string error;
    if (JsonRecord::FromJson(text, record, &error)) return record;
    KeepDamaged(key, text, error);
    return T{};
}

template <JsonRecord::Record T>
void Save(const std::string& key, const T& record) {
    Settings::SetString(key, JsonRecord::ToJson(record));
}
}  // namespace StoredRecord
