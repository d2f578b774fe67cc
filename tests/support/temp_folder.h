#pragma once
// A fresh folder below the system's temporary folder, removed with everything in it when the
// object goes.
#include <filesystem>
#include <string>

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // How many files and folders lie directly in it.
    std::size_t entries() const;

private:
    std::filesystem::path path_;
};
