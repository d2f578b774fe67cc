/*
 * Maps run events to changes of named controls and builds the GBK texts of captions, log lines and
 * messages. control_changes visits the event with ChangesOf, which returns an ordered list of
 * changes and touches no widget itself; whoever receives the list applies it. Longer lines come
 * from helper functions, some of them public so that they can be used without the controls. The
 * code keeps no state between events, so what a caption shows depends on the latest change applied
 * to it.
 */
#include "crawler/app/run_captions.h"

#include <cstdio>
#include <ctime>

#include "common/platform/file_names.h"
#include "common/text/charset.h"
#include "crawler/app/control_names.h"

namespace sitecrawler {

namespace {
using Changes = std::vector<ControlChange>;
// Log lines carry their own ending, since append_text changes are just added to what the log
// holds. Captions for labels have none.
const Text line_end = "\r\n";
// The stop press waits for the analysis; its progress caption starts with the same words.
const char* const analysis_hint = "正在对采集到的url进行分析收录、快照、采集文章、原创度等，"
                                  "需要耐心等待一下";

// ControlChange holds the control's name as a view, so the characters must outlive the change. The
// callers here pass the control:: names.
ControlChange set_text(std::string_view control, Text text) {
    return {ControlChange::Kind::set_text, control, std::move(text)};
}
ControlChange append_text(std::string_view control, Text text) {
    return {ControlChange::Kind::append_text, control, std::move(text)};
}
ControlChange set_enabled(std::string_view control, bool enabled) {
    return {ControlChange::Kind::set_enabled, control, {}, enabled};
}

Text collected_line(const run_event::ArticleCollected& article) {
    // The two forms differ in more than the opening words: only this one puts "=" before the
    // originality. When no originality is set, the whole clause is left out.
    if (!article.not_indexed) {
        Text line = "已采集文章："_gbk + article.title;
        if (article.originality)
            line += "，原创度="_gbk + *article.originality;
        return line + line_end;
    }
    Text line = "已采集未收录文章："_gbk + article.title;
    if (article.originality)
        line += "，原创度"_gbk + *article.originality;
    return line + line_end;
}

Text progress_line(const run_event::AnalysisProgress& e) {
    return "分析进度："_gbk + std::to_string(e.done) + "/" + std::to_string(e.total) +
           "，已查询百度"_gbk + std::to_string(e.queries_sent) + "次，验证码暂停"_gbk +
           std::to_string(e.verification_pauses) + "次，已用时"_gbk + duration_text(e.elapsed_ms) +
           "，预计还需"_gbk + duration_text(e.remaining_ms) + line_end;
}

Text retry_line(const run_event::VerificationRetry& e) {
    return "百度验证码尚未解除，"_gbk + duration_text(e.delay_ms) + "后第"_gbk +
           std::to_string(e.attempt) + "次重新查询"_gbk + line_end;
}

Text cookie_file_line(const run_event::CookieFileProblem& e) {
    // An empty reason selects the text for a file that could not be written. With a reason, the
    // file was unusable and ignored, and the reason is converted from UTF-8 before it joins the
    // GBK text.
    if (e.why.empty())
        return "搜索引擎的cookie文件无法写入，会话不会保留到下次："_gbk + gbk_from_path(e.file) +
               line_end;
    return "搜索引擎的cookie文件无法使用，已忽略并重新开始会话："_gbk + gbk_from_path(e.file) +
           "（"_gbk + utf8_to_gbk(e.why) + "）"_gbk + line_end;
}

Text joined_lines(const TextList& lines) {
    Text joined;
    for (const Text& line : lines)
        joined += line + line_end;
    return joined;
}

Text history_unwritten_line(const run_event::HistoryUnwritten& e) {
    return "历史记录无法写入，本次采集未记入历史："_gbk + gbk_from_path(e.file) + "（"_gbk +
           utf8_to_gbk(e.error) + "）"_gbk + line_end;
}

// std::visit needs an overload for each alternative of RunEvent, so a new event must be given one
// here, even if it only returns an empty list.
struct ChangesOf {
    Changes operator()(const run_event::CrawlingPage& e) const {
        return {set_text(control::crawling_label, "正在采集："_gbk + e.url)};
    }
    Changes operator()(const run_event::PendingCount& e) const {
        return {set_text(control::pending_label, "未采集url库存："_gbk + std::to_string(e.count))};
    }
    Changes operator()(const run_event::LinksFound& e) const {
        return {append_text(control::progress_log, joined_lines(e.links))};
    }
    // The button stays pressable: a press during the analysis stops it (the run continues later).
    Changes operator()(const run_event::CrawlEnded&) const {
        // Changes are applied in order: the button becomes pressable and takes the analysis
        // caption, then both crawl labels are emptied.
        return {set_enabled(control::start_button, true),
                set_text(control::start_button, button_caption(RunPhase::analysing)),
                set_text(control::pending_label, {}), set_text(control::crawling_label, {})};
    }
    Changes operator()(const run_event::DatabaseFailed& e) const {
        return {set_text(control::stop_label, database_failed_message(e.disk_full))};
    }
    Changes operator()(const run_event::AnalysingUrl& e) const {
        return {append_text(control::progress_log, "正在分析"_gbk + e.url + line_end)};
    }
    Changes operator()(const run_event::ArticleCollected& e) const {
        return {append_text(control::progress_log, collected_line(e))};
    }
    Changes operator()(const run_event::VerificationRetry& e) const {
        return {append_text(control::progress_log, retry_line(e))};
    }
    Changes operator()(const run_event::AnalysisProgress& e) const {
        return {append_text(control::progress_log, progress_line(e))};
    }
    Changes operator()(const run_event::QueryBudgetWait& e) const {
        return {set_text(control::stop_label, budget_wait_caption(e.resume_ms))};
    }
    Changes operator()(const run_event::QueryPace& e) const {
        // With progress not shown the event leaves the log alone; query_pace_line can still be
        // called directly for the same text.
        if (!e.progress_shown)
            return {};
        return {append_text(control::progress_log, query_pace_line(e))};
    }
    Changes operator()(const run_event::CookieFileProblem& e) const {
        return {append_text(control::progress_log, cookie_file_line(e))};
    }
    Changes operator()(const run_event::QueryTotals& e) const {
        if (!e.progress_shown)
            return {};
        return {append_text(control::progress_log, query_totals_line(e))};
    }
    Changes operator()(const run_event::RowAnalysed& e) const {
        // analysis_hint is plain UTF-8, unlike the _gbk literals, and must be converted before the
        // two are joined. The caption replaces whatever the stop label held, a database failure or
        // budget wait included.
        return {set_text(control::stop_label,
                         utf8_to_gbk(analysis_hint) + "。分析进度："_gbk + e.percent)};
    }
    // The analysis progress replaced the failure caption: it is shown again at the end.
    Changes operator()(const run_event::RunEnded& e) const {
        Changes changes;
        if (e.why == RunEnd::database_failed)
            changes.push_back(set_text(control::stop_label, database_failed_message(e.disk_full)));
        if (e.why == RunEnd::analysis_stopped)
            changes.push_back(
                append_text(control::progress_log,
                            "分析已停止，再次开始采集同一网址时可以继续"_gbk + line_end));
        // Every ending enables the button, after any failure or stop text. Its caption is not
        // reset here, only its pressable state.
        changes.push_back(set_enabled(control::start_button, true));
        return changes;
    }
    Changes operator()(const run_event::ResultList&) const { return {}; }
    Changes operator()(const run_event::UnwrittenArticles&) const { return {}; }
    Changes operator()(const run_event::HistoryUnwritten& e) const {
        return {append_text(control::progress_log, history_unwritten_line(e))};
    }
    Changes operator()(const run_event::UserNotice&) const { return {}; }
    Changes operator()(const run_event::OpenAddress&) const { return {}; }
};
} // namespace

// "1小时2分3秒", "5分0秒", "42秒"; below a second "0秒".
Text duration_text(long long ms) {
    // Fractions of a second are dropped. 3723000 ms gives 3723 seconds: 1 hour, 62 % 60 = 2
    // minutes and 3 seconds.
    const long long seconds = ms / 1000;
    const long long hours = seconds / 3600;
    const long long minutes = seconds / 60 % 60;
    Text text;
    if (hours > 0)
        text += std::to_string(hours) + "小时"_gbk;
    // Once hours are shown, zero minutes are shown too: 3605 seconds reads "1小时0分5秒".
    if (hours > 0 || minutes > 0)
        text += std::to_string(minutes) + "分"_gbk;
    return text + std::to_string(seconds % 60) + "秒"_gbk;
}

Text button_caption(RunPhase phase) {
    switch (phase) {
    case RunPhase::idle:
        return "开始采集"_gbk;
    case RunPhase::crawling:
        return "停止采集"_gbk;
    case RunPhase::stopping:
        return "正在停止采集..."_gbk;
    case RunPhase::closing:
        return "正在强制停止"_gbk;
    case RunPhase::analysing:
        // Leaves the switch for the return below, which also gives the function a result for a
        // value outside the enum.
        break;
    }
    return "正在执行url分析.."_gbk;
}

Text analysis_stop_hint() {
    return "正在停止分析，当前网址分析完后停止，需要耐心等待一下"_gbk;
}

Text stop_hint(RunPhase phase) {
    // Only the two waiting phases have a hint. The empty text for the others clears the label if
    // it is applied as a caption.
    if (phase == RunPhase::stopping)
        return utf8_to_gbk(analysis_hint);
    if (phase == RunPhase::closing)
        return "强制停止线程需要耐心等待一下"_gbk;
    return {};
}

std::vector<ControlChange> control_changes(const RunEvent& event) {
    return std::visit(ChangesOf{}, event);
}

// The parameter is unnamed because the text is the same for every Notice.
UserMessage notice_message(Notice) {
    return {"友情提示"_gbk, "百度可能已经出验证码了，请打开IE浏览器，随便输入关键词，输入验证码，"
                            "解决临时屏蔽问题。\r\n软件会自动打开IE浏览器，请输入验证码！！"_gbk};
}

Text query_totals_line(const run_event::QueryTotals& totals) {
    return "共查询百度"_gbk + std::to_string(totals.sent) + "次，重复的查询省去"_gbk +
           std::to_string(totals.saved) + "次"_gbk + line_end;
}

Text budget_wait_caption(long long resume_ms) {
    // time_t counts seconds here, so the milliseconds are cut off, not rounded.
    const std::time_t resume = static_cast<std::time_t>(resume_ms / 1000);
    std::tm local{};
    // Stays as the text if localtime_r fails.
    char clock[8] = "00:00";
    if (localtime_r(&resume, &local) != nullptr)
        std::snprintf(clock, sizeof clock, "%02d:%02d", local.tm_hour % 24, local.tm_min % 60);
    return "查询已达上限，"_gbk + clock + "继续"_gbk;
}

Text query_pace_line(const run_event::QueryPace& pace) {
    // Multiplies before dividing, as queries / elapsed_ms would mostly come out as 0 in whole
    // numbers. 50 queries in 600000 ms give 300 an hour; an elapsed time of zero gives 0 instead
    // of a division by zero.
    const long long per_hour = pace.elapsed_ms > 0 ? pace.queries * 3600000 / pace.elapsed_ms : 0;
    char factor[32];
    // One decimal is kept: a pace of 1.5 reads "1.5倍", and 2 reads "2.0倍".
    std::snprintf(factor, sizeof factor, "%.1f", pace.pace);
    return "每小时查询百度"_gbk + std::to_string(per_hour) + "次，验证码"_gbk +
           std::to_string(pace.episodes) + "次，查询间隔为设定的"_gbk + factor + "倍"_gbk +
           line_end;
}

// Section and key are UTF-8 in SettingKey and are converted one by one, so the user sees exactly
// which entry of set.ini to correct.
Text bad_setting_message(const SettingKey& key) {
    return "set.ini中["_gbk + utf8_to_gbk(key.section) + "]的"_gbk + utf8_to_gbk(key.key) +
           "格式不对，应为“次数/秒数”，多个以逗号分隔（例如100/600,2000/86400），"
           "请改正后再开始采集！"_gbk;
}

Text bad_pattern_message(const SettingKey& key) {
    return "set.ini中["_gbk + utf8_to_gbk(key.section) + "]的"_gbk + utf8_to_gbk(key.key) +
           "不是有效的正则表达式，请改正后再开始采集！"_gbk;
}

Text continue_question() {
    return "上次的采集还没有完成，是否继续？"_gbk;
}

Text no_unfinished_run_message(const Text& input) {
    return "没有可以继续的采集："_gbk + input;
}

Text refused_input_message() {
    return "请输入域名或者URL"_gbk;
}

Text missing_database_message() {
    return "data.mdb数据库文件不存在，请联系作者获取！！！"_gbk;
}

Text database_failed_message(bool disk_full) {
    // A full disk gets its own text because the user can act on it; other failures share the one
    // below.
    if (disk_full)
        return "磁盘已满，数据库无法写入，采集已停止！"_gbk;
    return "数据库无法打开，采集已停止！"_gbk;
}

} // namespace sitecrawler
