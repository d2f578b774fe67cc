/*
 * Reads from a results page whether the engine lists a given URL, and with what snapshot date.
 * Hosts whose results are redirecting links have their own block pattern and reader, as the link
 * must be resolved before it can be compared.
 */
#include "crawler/analysis/index_check.h"

#include "common/net/http.h"
#include "common/text/charset.h"
#include "common/text/regex.h"
#include "crawler/analysis/search_query.h"
#include "crawler/analysis/shown_url.h"

namespace sitecrawler {

namespace {
// There is no early exit, so with several matching blocks the date of the last one stands.
void read_ordinary_blocks(const Regex& blocks, const Text& url, IndexResult& result) {
    for (int i = 1; i <= blocks.regex_match_count(); ++i) {
        if (shown_url_is_page(blocks.regex_submatch(i, 1), url)) {
            result.shoulu = "是"_gbk;
            result.kuaizhao = blocks.regex_submatch(i, 2);
        }
    }
}

void read_redirecting_blocks(const Regex& blocks, const Text& url, IndexResult& result) {
    for (int i = 1; i <= blocks.regex_match_count(); ++i) {
        const Text link = blocks.regex_submatch(i, 2);
        // Each non-empty link costs a request to learn its target, which must equal the URL
        // exactly. The groups are in the reverse order of the ordinary pattern: date first, link
        // second.
        if (!link.empty() && request_location(link) == url) {
            result.shoulu = "是"_gbk;
            result.kuaizhao = blocks.regex_submatch(i, 1);
        }
    }
}
} // namespace

Text query_failed_text() {
    return "查询失败"_gbk;
}

IndexResult read_index_page(RunContext& run, const Text& page, const Text& url) {
    const Text& redirecting_host = run.settings.redirecting_results_host;
    // An empty host setting turns the redirect reading off.
    const bool redirecting = !redirecting_host.empty() && contains(url, redirecting_host);
    const EngineMarkup& markup = run.settings.engine;

    IndexResult result;
    Regex blocks;
    blocks.regex_create(redirecting ? markup.redirect_result_block : markup.result_block, page);
    if (blocks.regex_match_count() == 0)
        result.shoulu = "否"_gbk;
    else if (redirecting)
        read_redirecting_blocks(blocks, url, result);
    else
        read_ordinary_blocks(blocks, url, result);
    return result;
}

IndexResult check_index(SearchSession& session, const Text& url) {
    const std::optional<IndexResult> answered = session.index_answers.answer(
        session.engine, search_query_address(session.run.settings, url), QueryKind::index,
        session.run.settings.reuse_answers,
        [&](const Text& page) { return read_index_page(session.run, page, url); });
    // A query without an answer gets its own text, so it cannot be mistaken for a page that is not
    // indexed.
    return answered.value_or(IndexResult{query_failed_text(), {}});
}

} // namespace sitecrawler
