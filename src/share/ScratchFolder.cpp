// Scratch folders.
#include "share/ScratchFolder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "platform/core/app.h"

ScratchFolder::ScratchFolder(const std::string& prefix) {
    const std::string& dataDir = Application::dataDir();
    std::string pattern = (dataDir.empty() ? std::string(".") : dataDir) + "/" + prefix + "XXXXXX";
    if (mkdtemp(pattern.data())) path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}
