#pragma once
// Helpers of the export tests: the result table as the list holds it.
#include <string>
#include <vector>

#include "common/text/charset.h"
#include "common/text/text.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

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
