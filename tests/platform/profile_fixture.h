#pragma once
// A set.ini in a temporary folder, written and read as bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/platform/profile.h"
#include "common/text/charset.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

class ProfileTest : public ::testing::Test {
protected:
    void write_file(const std::string& bytes) const { write_whole_file(ini_, bytes); }
    std::string file() const { return read_whole_file(ini_); }

    TempFolder folder_;
    std::filesystem::path ini_ = folder_ / "set.ini";
};
