/*
 * Tests the folder first and then the file itself, and puts the first reason found behind the
 * common message; an empty result means no obstacle was found.
 */
#include "crawler/app/output_file_check.h"

#include "common/platform/file_names.h"
#include "common/platform/write_access.h"
#include "common/text/charset.h"

namespace sitecrawler {

namespace {
Text why_unwritable(const std::filesystem::path& file) {
    std::error_code error;
    // A bare name such as "out.csv" has no parent path, so the current folder is tested instead.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (!std::filesystem::is_directory(folder, error))
        return "（文件夹不存在）"_gbk;
    if (!folder_takes_new_files(folder))
        return "（文件夹不能写入）"_gbk;
    if (std::filesystem::is_directory(file, error))
        return "（这是一个文件夹）"_gbk;
    // A file that does not exist yet passes, as the folder has just been shown to take new files.
    if (std::filesystem::exists(file, error) && !file_takes_writes(file))
        return "（文件不能写入）"_gbk;
    return {};
}
} // namespace

Text output_file_error(const std::filesystem::path& file) {
    const Text why = why_unwritable(file);
    return why.empty() ? why : unwritable_file_message(file) + why;
}

Text unwritable_file_message(const std::filesystem::path& file) {
    return "无法写入文件："_gbk + gbk_from_path(file);
}

} // namespace sitecrawler
