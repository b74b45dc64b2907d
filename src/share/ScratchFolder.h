// A folder of the data directory made fresh for one piece of work (mkdtemp: no one can have
// put a link there first) and removed with what is in it when the work is done.
#pragma once

#include <string>

class ScratchFolder {
  public:
    // Made as "<data dir>/<prefix>XXXXXX"; path() is empty when it cannot be made.
    explicit ScratchFolder(const std::string& prefix);
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};
