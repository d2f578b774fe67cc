#include "crawler/analysis/index_check.h"

#include "common/text/charset.h"

namespace sitecrawler {

Text query_failed_text() {
    return "查询失败"_gbk;
}

namespace {
IndexResult index_result_of(const IndexAnswer& answer) {
    switch (answer.state) {
    case IndexAnswer::State::indexed:
        return IndexResult{"是"_gbk, answer.snapshot_date};
    case IndexAnswer::State::not_indexed:
        return IndexResult{"否"_gbk, {}};
    case IndexAnswer::State::other_pages:
        return IndexResult{};
    case IndexAnswer::State::failed:
        break;
    }
    return IndexResult{query_failed_text(), {}};
}
} // namespace

IndexResult check_index(AnalysisQueries& session, const Text& url) {
    return index_result_of(session.engine.ask_index(url, session.run.settings.reuse_answers));
}

} // namespace sitecrawler
