/*
 * Runs an export's file replacement and turns the step it reached into an outcome, with a message
 * naming the target when it failed. write_file_replacing does both for content held in memory, and
 * export_outcome does the second half alone.
 */
#include "crawler/results/file_replace.h"

#include "common/platform/file_names.h"
#include "common/text/charset.h"

namespace sitecrawler {

ExportOutcome write_file_replacing(const std::filesystem::path& target, std::string_view content) {
    return export_outcome(replace_file_contents(target, content), target);
}

ExportOutcome export_outcome(ReplaceStep step, const std::filesystem::path& target) {
    switch (step) {
    case ReplaceStep::done:
    // Counts as success: telling the user that the export failed would be wrong once the content
    // is there.
    case ReplaceStep::folder_not_synced: // the new file is in place
        return {true, {}};
    case ReplaceStep::cannot_create:
        return {false, message_cannot_create(target)};
    case ReplaceStep::cannot_write:
        return {false, message_cannot_write(target)};
    case ReplaceStep::cannot_replace:
        return {false, message_cannot_replace(target)};
    }
    // Reached only by a step the switch does not list, which is then reported as a failed write
    // and not as success.
    return {false, message_cannot_write(target)};
}

Text message_cannot_create(const std::filesystem::path& target) {
    return "导出失败：无法创建文件 "_gbk + gbk_from_path(target);
}

Text message_cannot_write(const std::filesystem::path& target) {
    return "导出失败：写入文件出错（磁盘已满或没有权限） "_gbk + gbk_from_path(target);
}

Text message_cannot_replace(const std::filesystem::path& target) {
    return "导出失败：无法替换文件 "_gbk + gbk_from_path(target);
}

} // namespace sitecrawler
