// Backups of stored records that could not be read.
#include "progress/StoredRecord.h"

#include "platform/log.h"

std::string StoredRecord::KeepDamaged(const std::string& key, const std::string& text,
                                      const std::string& why) {
    std::string backup = key + ".damaged";
    for (int n = 2;; ++n) {
        if (!Settings::HasKey(backup)) {
            Settings::SetString(backup, text);
            break;
        }
        // The same damaged value read again: it is already kept.
        if (Settings::GetString(backup, "") == text) break;
        backup = key + ".damaged." + std::to_string(n);
    }
    Log::Error("stored \"" + key + "\" cannot be read (" + why + "); kept as \"" + backup +
               "\", carrying on with an empty list");
    return backup;
}
