#pragma once
// Helpers of the export tests: a fresh folder per test and whole-file reads.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "common/text/charset.h"
#include "common/text/text.h"

class TestFolder {
public:
    TestFolder() {
        std::random_device seed;
        path_ = std::filesystem::temp_directory_path() /
                ("results_test_" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(path_);
    }
    ~TestFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(path_),
                                                      std::filesystem::directory_iterator()));
    }

private:
    std::filesystem::path path_;
};

inline std::string read_whole(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_whole(const std::filesystem::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

// The column titles of the result list, in GBK.
inline TextList result_titles() {
    return {"序号"_gbk, "链接"_gbk, "收录状态"_gbk, "快照"_gbk, "状态码"_gbk};
}

// A result table of `rows` rows, every cell filled.
inline std::vector<TextList> result_rows(std::size_t rows) {
    std::vector<TextList> table;
    table.reserve(rows);
    for (std::size_t row = 1; row <= rows; ++row) {
        const std::string n = std::to_string(row);
        table.push_back(
            {n, "http://www.example.cn/news/" + n + ".html", "已收录"_gbk, "2026-12-30", "200"});
    }
    return table;
}
