// Backups of stored records that could not be read.
#include "progress/StoredRecord.h"

#include "platform/core/log.h"

std::string StoredRecord::KeepDamaged(const std::string& key, const std::string& why) {
    std::string backup = key + ".damaged";
    for (int n = 2;; ++n) {
        // The same damage read again: it is already kept and was reported when it was.
        if (Settings::SameValue(key, backup)) return backup;
        if (!Settings::HasKey(backup)) break;
        backup = key + ".damaged." + std::to_string(n);
    }
    if (!Settings::CopyValue(key, backup)) {
        Log::Error("stored \"" + key + "\" cannot be read (" + why +
                   ") nor kept aside; carrying on with an empty list");
        return {};
    }
    Log::Error("stored \"" + key + "\" cannot be read (" + why + "); kept as \"" + backup +
               "\", carrying on with an empty list");
    return backup;
}
