#pragma once
// A throw-away program folder holding an empty data.mdb, as the build makes the shipped one.
#include <filesystem>

#include "tests/support/temp_folder.h"

class ProgramFolder {
public:
    ProgramFolder();

    const std::filesystem::path& dir() const { return folder_.path(); }
    std::filesystem::path database() const { return dir() / "data.mdb"; }

private:
    TempFolder folder_;
};
