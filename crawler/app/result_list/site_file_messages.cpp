/*
 * Turns the outcome of a dead-link or sitemap export into one GBK sentence. Failure is tested
 * first, then an empty file list, then the kind, so the success texts can count on at least one
 * written file.
 */
#include "crawler/app/result_list/site_file_messages.h"

#include "common/platform/file_names.h"
#include "common/text/charset.h"

namespace sitecrawler {

namespace {
Text joined(const std::vector<std::filesystem::path>& files) {
    Text text;
    for (const std::filesystem::path& file : files)
        text += (text.empty() ? "" : "、"_gbk) + gbk_from_path(file);
    return text;
}

Text nothing_written(const SiteFileResult& result) {
    const Text not_written = "，未写入 "_gbk + gbk_from_path(result.file);
    // Tested before the kind: without page facts neither export can find a URL, and the note names
    // the setting to change.
    if (result.outcome.pages == 0)
        return "没有页面信息：采集未记录页面信息（设置 page_facts）"_gbk + not_written;
    if (result.kind == SiteFileKind::sitemap)
        return "没有可收录的网址（状态码200、诊断可收录、规范链接为自身）"_gbk + not_written;
    return (result.soft_404 ? "没有死链（状态码404、410或疑似软404的网址）"_gbk
                            : "没有死链（状态码404或410的网址）"_gbk) +
           not_written;
}
} // namespace

Text site_file_message(const SiteFileResult& result) {
    const SiteFileOutcome& outcome = result.outcome;
    if (!outcome.written.ok)
        return outcome.written.message;
    if (outcome.files.empty())
        return nothing_written(result);
    const Text count = std::to_string(outcome.urls);
    if (result.kind == SiteFileKind::dead_links)
        return "导出完成："_gbk + count + "个死链，写入 "_gbk + joined(outcome.files);
    if (outcome.files.size() == 1)
        return "导出完成："_gbk + count + "个网址，写入 "_gbk + joined(outcome.files);
    // With several files the last one is the index. For {a-1, a-2, a} the text lists a-1、a-2 as
    // written and a as the index.
    std::vector<std::filesystem::path> parts = outcome.files;
    parts.pop_back(); // the index
    return "导出完成："_gbk + count + "个网址，写入 "_gbk + joined(parts) + "，索引 "_gbk +
           gbk_from_path(outcome.files.back());
}

} // namespace sitecrawler
