#pragma once
// What the window and the headless runner say of a push (GBK). No text names the token: every
// text that holds an engine's words or an address has the token taken out.
#include "crawler/push/push_plan.h"
#include "crawler/push/push_run.h"

namespace sitecrawler {

// "百度", "IndexNow"
Text push_channel_title(PushChannel channel);

// A batch's line: "百度推送第1批：发送2000个，接受1990个，拒绝10个，今日剩余配额0个", or
// "百度推送第1批失败：" + push_error_text.
Text push_batch_line(const BatchReport& batch, const PushSettings& settings);
// Why the batch was refused, each kind in its own words.
Text push_error_text(PushChannel channel, const BatchAnswer& answer, const PushSettings& settings);
// A channel's end: "百度：已推送N个，失败F个，未推送U个，今日剩余配额R个", with the quota's
// message when it ended the push.
Text push_channel_summary(const ChannelOutcome& outcome);
// "推送记录无法写入历史：" + the file: the engines took URLs that a later push will send again.
Text push_records_failed_text(const std::filesystem::path& history_file);

// The confirmation of the window's item: "将推送N个未收录链接（百度N1个，IndexNow
// N2个），是否继续？"
Text push_confirmation_text(const PushPlan& plan);
Text nothing_to_push_text(); // "没有需要推送的未收录链接"
// "没有可用的推送通道：…": --push or the window's item without a channel set up.
Text no_push_channel_text();
Text plan_refusal_text(PlanRefusal refusal);

// `text` with every occurrence of the token replaced by "***".
Text without_token(const Text& text, const PushSettings& settings);

} // namespace sitecrawler
