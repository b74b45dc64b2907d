// Resources by path under the asset root. A resource path has no extension and is
// validated: no "..", no absolute paths, no backslashes.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Resources {
void SetRoot(const std::string& dir);
const std::string& Root();
bool IsValidPath(const std::string& path);
// The file for `path` with extension `ext` (".json", ".svg"...), or empty when invalid.
std::string FilePath(const std::string& path, const std::string& ext);
std::optional<std::string> ReadText(const std::string& path, const std::string& ext);
bool Exists(const std::string& path, const std::string& ext);
// Resource paths of every file with `ext` directly in `folder`, sorted by name.
std::vector<std::string> ListFolder(const std::string& folder, const std::string& ext);
}  // namespace Resources
