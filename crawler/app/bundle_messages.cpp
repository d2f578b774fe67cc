/*
 * Words the outcome of merging a bundle as one GBK line: the counts of added and skipped runs, or
 * the reason, the file and any detail in brackets.
 */
#include "crawler/app/bundle_messages.h"

#include "common/platform/file_names.h"
#include "common/text/charset.h"

namespace sitecrawler {

namespace {
// Each text ends in a colon because the caller appends the file name.
Text why(BundleFailure failure) {
    switch (failure) {
    case BundleFailure::bundle_unreadable:
        return "无法读取文件："_gbk;
    case BundleFailure::not_a_bundle:
        return "不是采集结果包："_gbk;
    case BundleFailure::history_unwritable:
        return "历史记录无法写入，未合并："_gbk;
    // These share the text after the switch; without a default, a compiler can warn of an
    // unhandled new value.
    case BundleFailure::no_such_run:
    case BundleFailure::bundle_unwritable:
    case BundleFailure::none:
        break;
    }
    return "无法写入文件："_gbk;
}
} // namespace

Text bundle_merge_message(const std::filesystem::path& file, const BundleOutcome& outcome) {
    const Text name = gbk_from_path(file);
    if (!outcome.ok())
        return why(outcome.failure) + name +
               (outcome.detail.empty() ? Text() : "（"_gbk + outcome.detail + "）"_gbk);
    return "已合并："_gbk + name + "（新增"_gbk + std::to_string(outcome.added) +
           "次采集，已有"_gbk + std::to_string(outcome.skipped) + "次）"_gbk;
}

} // namespace sitecrawler
