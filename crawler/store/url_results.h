#pragma once
// The analysis results in table url of data.mdb, and the result table read from it: the
// columns of result_columns.h.
#include <functional>
#include <optional>

#include "common/text/text.h"

namespace sitecrawler {

class StoreFile;

struct RowResults {
    Text shoulu;
    std::optional<Text> kuaizhao;
    std::optional<int> zhuangtai;
    std::optional<Text> title; // title and content are written together
    std::optional<Text> content;
    std::optional<double> yuanchuangdu; // these three are written together
    std::optional<double> zishu;
    std::optional<long long> piaohong;
};

class UrlResults {
public:
    explicit UrlResults(StoreFile& file) : file_(file) {}

    // The two updates of the analysis pass, values bound as parameters.
    bool set_status(const Text& url, int status);
    // Sets, in this order, shoulu, then each present value among kuaizhao, zhuangtai, title and
    // content, yuanchuangdu, zishu and piaohong.
    bool set_results(const Text& url, const RowResults& results);

    // For every row of table url, in the table's order, one cell per result column
    // (result_columns.h) from the column's source, NULL and a missing source as empty text and
    // the row number's cell left empty; the rows are read first, so `row` may use the store.
    // False when the database cannot be opened or table url cannot be read.
    bool read_result_rows(const std::function<void(TextList cells)>& row);
    // The URL of every row of table url, in the table's order (NULL as empty text); nothing
    // when the database cannot be opened or the read fails.
    std::optional<TextList> row_urls();
    long long count_rows(); // -1: cannot open
    // Whether a row has results (an index state or a status code).
    bool holds_results();

private:
    StoreFile& file_;
};

} // namespace sitecrawler
