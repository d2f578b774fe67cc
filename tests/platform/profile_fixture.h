#pragma once
// A set.ini in a temporary folder, written and read as bytes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "common/platform/profile.h"
#include "common/text/charset.h"

class ProfileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/profile_test_XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        folder_ = name;
        ini_ = folder_ / "set.ini";
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }

    void write_file(const std::string& bytes) const {
        std::ofstream(ini_, std::ios::binary) << bytes;
    }
    std::string file() const {
        std::ifstream in(ini_, std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }

    std::filesystem::path folder_;
    std::filesystem::path ini_;
};
