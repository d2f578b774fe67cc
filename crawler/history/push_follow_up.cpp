/*
 * Matches pushed URLs with the rows of a run and renders the outcome as a table. push_follow_ups
 * does the matching, and push_follow_ups_html words each result through push_follow_up_text. An
 * empty result makes the whole section disappear, heading included.
 */
#include "crawler/history/push_follow_up.h"

#include <unordered_map>
#include <unordered_set>

#include "common/text/charset.h"
#include "crawler/history/html_text.h"

namespace sitecrawler {

std::vector<PushFollowUp> push_follow_ups(const std::vector<HistoryRow>& rows,
                                          const RunOptions& options,
                                          const std::vector<PushEntry>& pushes) {
    // Points into `pushes`, which outlives the map; if a URL occurs twice, the later entry wins.
    std::unordered_map<Text, const PushEntry*> taken;
    for (const PushEntry& entry : pushes)
        taken[entry.url] = &entry;
    std::vector<PushFollowUp> follow_ups;
    std::unordered_set<Text> seen;
    for (const HistoryRow& row : rows) {
        const auto found = taken.find(row.url);
        const IndexState state = index_state(row, options);
        // The order of the tests matters: a URL is marked as seen before its state is looked at,
        // so its first row decides, and a later row of the same URL is passed over even if the
        // first had no clear state.
        if (found == taken.end() || !seen.insert(row.url).second ||
            (state != IndexState::indexed && state != IndexState::not_indexed))
            continue;
        follow_ups.push_back({.url = row.url,
                              .pushed_on = found->second->time.substr(0, 10),
                              .indexed_now = state == IndexState::indexed,
                              .shoulu = row.shoulu});
    }
    return follow_ups;
}

Text push_follow_up_text(const PushFollowUp& follow_up) {
    return "已推送（"_gbk + follow_up.pushed_on +
           (follow_up.indexed_now ? "），现已收录"_gbk : "），仍未收录"_gbk);
}

std::string push_follow_ups_html(const std::vector<PushFollowUp>& follow_ups,
                                 std::size_t most_rows) {
    if (follow_ups.empty())
        return {};
    std::string html =
        "<h2>上次以来推送的页面（" + std::to_string(follow_ups.size()) +
        "）</h2>\n<table data-list=\"pushed\"><tr><th>网址</th><th>推送结果</th></tr>\n";
    for (std::size_t i = 0; i < follow_ups.size() && i < most_rows; ++i)
        html += "<tr><td>" + html_link(follow_ups[i].url) + "</td><td>" +
                html_from_gbk(push_follow_up_text(follow_ups[i])) + "</td></tr>\n";
    html += "</table>\n";
    // With 25 follow-ups and a limit of 20, the sentence names 5.
    if (follow_ups.size() > most_rows)
        html += "<p>另有 " + std::to_string(follow_ups.size() - most_rows) + " 条未列出。</p>\n";
    return html;
}

} // namespace sitecrawler
