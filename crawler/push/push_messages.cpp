#include "crawler/push/push_messages.h"

#include "common/platform/file_names.h"
#include "common/text/charset.h"
#include "crawler/push/push_request.h"
#include "crawler/store/url_store.h"

namespace sitecrawler {

namespace {
Text count(long long number) {
    return std::to_string(number) + "个"_gbk;
}

Text engine_words(const BatchAnswer& answer) {
    Text words = answer.engine_code != 0 ? std::to_string(answer.engine_code) : Text();
    if (!answer.engine_message.empty())
        words += (words.empty() ? "" : " ") + answer.engine_message;
    return words.empty() ? std::to_string(answer.status) : words;
}

Text baidu_error_text(const BatchAnswer& answer, const PushSettings& settings) {
    const Text address = push_address_shown(PushChannel::baidu, settings);
    switch (answer.error) {
    case PushError::bad_token:
        return "token无效（"_gbk + engine_words(answer) +
               "），请检查set.ini中[push]的token或环境变量SITECRAWLER_PUSH_TOKEN"_gbk;
    case PushError::site_not_verified:
        return "站点未在搜索引擎资源平台验证："_gbk + settings.site + "（"_gbk +
               engine_words(answer) + "）"_gbk;
    case PushError::over_quota:
        return "今日推送配额已用完，其余链接明天再推送"_gbk;
    case PushError::not_site_urls:
        return "链接不属于站点"_gbk + settings.site + "，没有被接受"_gbk;
    case PushError::rejected:
        return "推送被拒绝（"_gbk + engine_words(answer) + "）"_gbk;
    case PushError::server_error:
        return "推送接口服务器错误（"_gbk + std::to_string(answer.status) + "）："_gbk + address;
    case PushError::no_answer:
        return "推送接口没有应答（无法连接或超时）："_gbk + address;
    case PushError::unreadable_answer:
    case PushError::none:
        break;
    }
    return "推送接口的应答无法识别（状态码"_gbk + std::to_string(answer.status) + "）："_gbk +
           address;
}

Text indexnow_error_text(const BatchAnswer& answer, const PushSettings& settings) {
    const Text& address = settings.indexnow_url;
    switch (answer.error) {
    case PushError::bad_token:
    case PushError::site_not_verified:
        return "IndexNow密钥无效（403），请检查set.ini中[push]的indexnow_key，以及网站根目录下的密钥文件"_gbk;
    case PushError::over_quota:
        return "IndexNow请求过多（429），其余链接以后再推送"_gbk;
    case PushError::not_site_urls:
        return "链接不属于站点或与密钥不符（422），没有被接受"_gbk;
    case PushError::rejected:
        return "IndexNow请求无效（400）："_gbk + address;
    case PushError::server_error:
        return "IndexNow服务器错误（"_gbk + std::to_string(answer.status) + "）："_gbk + address;
    case PushError::no_answer:
        return "IndexNow没有应答（无法连接或超时）："_gbk + address;
    case PushError::unreadable_answer:
    case PushError::none:
        break;
    }
    return "IndexNow的应答无法识别（状态码"_gbk + std::to_string(answer.status) + "）："_gbk +
           address;
}
} // namespace

Text push_channel_title(PushChannel channel) {
    return channel == PushChannel::baidu ? "百度"_gbk : "IndexNow";
}

Text push_error_text(PushChannel channel, const BatchAnswer& answer, const PushSettings& settings) {
    return without_token(channel == PushChannel::baidu ? baidu_error_text(answer, settings)
                                                       : indexnow_error_text(answer, settings),
                         settings);
}

Text push_batch_line(const BatchReport& batch, const PushSettings& settings) {
    const Text lead =
        push_channel_title(batch.channel) + "推送第"_gbk + std::to_string(batch.number) + "批"_gbk;
    const BatchAnswer& answer = batch.answer;
    if (answer.error != PushError::none)
        return lead + "失败："_gbk + push_error_text(batch.channel, answer, settings);
    Text line = lead + "：发送"_gbk + count(static_cast<long long>(batch.sent)) + "，接受"_gbk +
                count(answer.taken);
    if (!answer.refused.empty())
        line += "，拒绝"_gbk + count(static_cast<long long>(answer.refused.size()));
    if (answer.remain)
        line += "，今日剩余配额"_gbk + count(*answer.remain);
    return line;
}

Text push_channel_summary(const ChannelOutcome& outcome) {
    Text line = push_channel_title(outcome.channel) + "：已推送"_gbk + count(outcome.taken) +
                "，失败"_gbk + count(outcome.failed + outcome.refused) + "，未推送"_gbk +
                count(outcome.unsent);
    if (outcome.remain)
        line += "，今日剩余配额"_gbk + count(*outcome.remain);
    if (outcome.quota_ended)
        line += "。今日推送配额已用完，其余链接明天再推送"_gbk;
    return line;
}

Text push_records_failed_text(const std::filesystem::path& history_file) {
    return "推送记录无法写入历史，这些链接下次会再推送："_gbk + gbk_from_path(history_file);
}

Text push_confirmation_text(const PushPlan& plan) {
    Text channels;
    for (const ChannelPlan& channel : plan.channels)
        channels += (channels.empty() ? "" : "，") + push_channel_title(channel.channel) +
                    count(static_cast<long long>(channel.urls.size()));
    return "将推送"_gbk + count(static_cast<long long>(plan.urls.size())) + "未收录链接（"_gbk +
           channels + "），是否继续？"_gbk;
}

Text nothing_to_push_text() {
    return "没有需要推送的未收录链接"_gbk;
}

Text no_push_channel_text() {
    return "没有可用的推送通道：请在set.ini的[push]中设置site和token（或环境变量SITECRAWLER_PUSH_TOKEN），或indexnow_url和indexnow_key"_gbk;
}

Text plan_refusal_text(PlanRefusal refusal) {
    if (refusal == PlanRefusal::run_unfinished)
        return "采集还没有完成，无法推送"_gbk;
    return db_open_failed_text();
}

Text without_token(const Text& text, const PushSettings& settings) {
    return settings.token.empty() ? text : replace_all(text, settings.token, "***");
}

} // namespace sitecrawler
