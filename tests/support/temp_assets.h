// A throwaway asset root for tests: the real project file plus files a test writes.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

class TempAssets {
  public:
    TempAssets() {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() /
               ("sunrise-assets-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
        std::filesystem::copy_file(std::string(SUNRISE_ASSET_DIR) + "/project.json",
                                   dir_ / "project.json");
    }
    ~TempAssets() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    void Write(const std::string& rel, const std::string& text) const {
        auto p = dir_ / rel;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p) << text;
    }
    std::string root() const { return dir_.string(); }

  private:
    std::filesystem::path dir_;
};

// A fresh temporary directory (settings databases, data dirs).
class TempDir {
  public:
    TempDir() {
        std::random_device rd;
        dir_ = std::filesystem::temp_directory_path() /
               ("sunrise-tmp-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    std::string path() const { return dir_.string(); }
    std::string operator/(const std::string& rel) const { return (dir_ / rel).string(); }

  private:
    std::filesystem::path dir_;
};
