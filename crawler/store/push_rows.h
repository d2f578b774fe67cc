#pragma once
// What a push chooses its URLs from: every URL of table url with its index state, the status the
// analysis or the crawl saw and the crawl's diagnosis (page_facts), in the table's order.
#include <optional>
#include <vector>

#include "common/text/text.h"

namespace sitecrawler {

class StoreFile;

struct PushRow {
    Text url{};
    Text shoulu{};                      // "是", "否", "查询失败" or empty
    std::optional<int> zhuangtai{};     // the analysis's status request; none: not checked
    std::optional<long> crawl_status{}; // page_facts.status; none: no facts recorded
    Text diagnosis{};                   // 诊断; empty: none
    bool operator==(const PushRow&) const = default;
};

class PushRows {
public:
    explicit PushRows(StoreFile& file) : file_(file) {}

    // The first row of each URL; nothing when the database cannot be read.
    std::optional<std::vector<PushRow>> rows();

private:
    StoreFile& file_;
};

} // namespace sitecrawler
