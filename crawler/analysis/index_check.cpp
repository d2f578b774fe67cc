#include "crawler/analysis/index_check.h"

#include "common/net/http.h"
#include "common/text/charset.h"
#include "common/text/regex.h"
#include "crawler/analysis/search_query.h"
#include "crawler/crawl/host.h"

namespace sitecrawler {

namespace {
// A result block: the URL it shows (sub-match 1) and its snapshot date (sub-match 2).
const Text ordinary_block = R"(<div class="f13"><span class="g"><b>(.*?)&nbsp;(.*?)&nbsp;</span>)";
// A result block of the redirecting host: its snapshot date (sub-match 1) and the engine's
// redirecting link (sub-match 2).
const Text redirecting_block =
    R"re(<div class="f13"><span class="g">.*?&nbsp;(.*?)&nbsp;</span><div class="c-tools" id=".*?" data-tools='\{"title":".*?","url":"(.*)"\}')re";

void read_ordinary_blocks(const Regex& blocks, const Text& url, IndexResult& result) {
    const Text host = host_of_url(url, false, false);
    for (int i = 1; i <= blocks.regex_match_count(); ++i) {
        if (blocks.regex_submatch(i, 1).find(host) != Text::npos) {
            result.shoulu = "是"_gbk;
            result.kuaizhao = blocks.regex_submatch(i, 2);
        }
    }
}

void read_redirecting_blocks(const Regex& blocks, const Text& url, IndexResult& result) {
    for (int i = 1; i <= blocks.regex_match_count(); ++i) {
        const Text link = blocks.regex_submatch(i, 2);
        if (!link.empty() && winhttp_get_location(link) == url) {
            result.shoulu = "是"_gbk;
            result.kuaizhao = blocks.regex_submatch(i, 1);
        }
    }
}
} // namespace

IndexResult check_index(RunContext& run, const Text& url) {
    const Bytes page = fetch_page(search_query_address(run.settings, url));
    const Text& redirecting_host = run.settings.redirecting_results_host;
    const bool redirecting = !redirecting_host.empty() && contains(url, redirecting_host);

    IndexResult result;
    Regex blocks;
    blocks.regex_create(redirecting ? redirecting_block : ordinary_block, page);
    if (blocks.regex_match_count() == 0)
        result.shoulu = "否"_gbk;
    else if (redirecting)
        read_redirecting_blocks(blocks, url, result);
    else
        read_ordinary_blocks(blocks, url, result);

    run.wait(run.settings.index_wait);
    return result;
}

} // namespace sitecrawler
