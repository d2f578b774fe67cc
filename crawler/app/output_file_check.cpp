#include "crawler/app/output_file_check.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include "common/platform/file_names.h"
#include "common/text/charset.h"

namespace sitecrawler {

namespace {
// A file created there and removed again: access() says yes to everything for the superuser,
// whom a read-only mount or an immutable folder refuses all the same.
bool folder_takes_new_files(const std::filesystem::path& folder) {
    std::string probe = (folder / ".sitecrawler-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

// Opened for writing, neither cut nor changed. Only a regular file is opened: a pipe or a device
// (/dev/stdout) could block or act on the open.
bool file_takes_writes(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return ::access(file.c_str(), W_OK) == 0;
    const int fd = ::open(file.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

Text why_unwritable(const std::filesystem::path& file) {
    std::error_code error;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (!std::filesystem::is_directory(folder, error))
        return "（文件夹不存在）"_gbk;
    if (!folder_takes_new_files(folder))
        return "（文件夹不能写入）"_gbk;
    if (std::filesystem::is_directory(file, error))
        return "（这是一个文件夹）"_gbk;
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
