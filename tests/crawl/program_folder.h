/*
 * Makes a randomly named folder under the system's temporary directory, copies SHIPPED_DATABASE
 * into it and deletes it all in the destructor, so the object must outlive every use of its paths.
 */
#pragma once
// A throw-away program folder holding an empty data.mdb made as the build makes the shipped one.
#include <filesystem>
#include <random>
#include <string>

class ProgramFolder {
public:
    ProgramFolder() {
        std::random_device random;
        dir_ = std::filesystem::temp_directory_path() /
               ("crawl-test-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(dir_);
        std::filesystem::copy_file(SHIPPED_DATABASE, database());
    }
    ~ProgramFolder() {
        // With an error code, a failed removal cannot throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::filesystem::path& dir() const { return dir_; }
    std::filesystem::path database() const { return dir_ / "data.mdb"; }

private:
    std::filesystem::path dir_;
};
