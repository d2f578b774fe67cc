#pragma once
// Makes a file unwritable for as long as the object lives: write permission removed, and for the
// superuser, whom permissions do not stop, the immutable attribute set. made() is false where
// neither holds (a file system without attributes, no right to set them): the caller skips then.
#include <filesystem>

class UnwritableFile {
public:
    explicit UnwritableFile(std::filesystem::path path);
    ~UnwritableFile();
    UnwritableFile(const UnwritableFile&) = delete;
    UnwritableFile& operator=(const UnwritableFile&) = delete;

    bool made() const { return made_; }

private:
    std::filesystem::path path_;
    bool immutable_ = false;
    bool made_ = false;
};
