#pragma once
// The one place where a run becomes captions, log lines and messages: the phase of the start
// button, and what each RunEvent changes on the window's controls. The window applies these to
// its widgets; the headless runner prints them. Texts are GBK.
#include <string_view>
#include <vector>

#include "common/platform/settings.h"
#include "crawler/crawl/run_events.h"

namespace sitecrawler {

// The state of the window's run, which its start button shows.
enum class RunPhase {
    idle,      // "开始采集": a press starts a run
    crawling,  // "停止采集"
    stopping,  // "正在停止采集...", disabled: the stop press waits for the run
    closing,   // "正在强制停止", disabled: the closing window waits for the run
    analysing, // "正在执行url分析..": a press stops the analysis, or ends a run that is done
};

Text button_caption(RunPhase phase);
// The text of 标签_线程停止提示 while the stop or close sequence waits; empty in other phases.
Text stop_hint(RunPhase phase);
// The text of 标签_线程停止提示 while a press during the analysis waits for it to stop.
Text analysis_stop_hint();

// One change of a control.
struct ControlChange {
    enum class Kind { set_text, append_text, set_enabled };
    Kind kind = Kind::set_text;
    std::string_view control; // objectName (UTF-8)
    Text text{};              // set_text, append_text
    bool enabled = false;     // set_enabled
};

// The control changes of an event, in order; none for the events that are no control text
// (ResultList, UnwrittenArticles, UserNotice, OpenAddress).
std::vector<ControlChange> control_changes(const RunEvent& event);

struct UserMessage {
    Text title;
    Text text;
};
UserMessage notice_message(Notice notice);

// "共查询百度N次，重复的查询省去M次": the log's line after the pass (headless: always printed).
Text query_totals_line(const run_event::QueryTotals& totals);
// "查询已达上限，HH:MM继续": 标签_线程停止提示 while the query budget holds the queries until
// then (milliseconds since the epoch, shown in local time).
Text budget_wait_caption(long long resume_ms);
// "每小时查询百度N次，验证码M次，查询间隔为设定的X倍": the log's line after each progress line
// and after the pass's totals (headless: always printed).
Text query_pace_line(const run_event::QueryPace& pace);
// The message that refuses a run whose setting `key` of set.ini is malformed (query_budget).
Text bad_setting_message(const SettingKey& key);
// The message that refuses a run whose pattern `key` of set.ini does not compile.
Text bad_pattern_message(const SettingKey& key);

// Asked at the start press when data.mdb holds an unfinished run of the same input.
Text continue_question(); // "上次的采集还没有完成，是否继续？"
// Headless --resume without such a run.
Text no_unfinished_run_message(const Text& input); // "没有可以继续的采集：" + input

// "1小时2分3秒", "5分0秒", "42秒"; below a second "0秒".
Text duration_text(long long ms);

// The message of an input that names no usable host.
Text refused_input_message(); // "请输入域名或者URL"
// The message of a start without data.mdb, by the window and headless alike.
Text missing_database_message(); // "data.mdb数据库文件不存在，请联系作者获取！！！"
// 标签_线程停止提示 when the database stopped opening or writing during the run.
// "数据库无法打开，采集已停止！"; when the disk is full "磁盘已满，数据库无法写入，采集已停止！".
Text database_failed_message(bool disk_full = false);

} // namespace sitecrawler
