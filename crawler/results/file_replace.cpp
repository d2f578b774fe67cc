#include "crawler/results/file_replace.h"

#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "common/platform/file_names.h"
#include "common/text/charset.h"

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileHandle = std::unique_ptr<std::FILE, FileCloser>;

// Exclusive creation ("x"): a name another writer holds is never reused.
FileHandle create_exclusive(const std::filesystem::path& path) {
    return FileHandle(std::fopen(path.string().c_str(), "wbx"));
}

std::filesystem::path temporary_name(const std::filesystem::path& target, int attempt) {
    std::filesystem::path name = target;
    name += ".tmp" + std::to_string(attempt);
    return name;
}

// Data on the disk before the rename makes the new file visible.
bool flush_to_disk(std::FILE* file) {
    if (std::fflush(file) != 0) {
        return false;
    }
#ifndef _WIN32
    return ::fsync(::fileno(file)) == 0;
#else
    return true;
#endif
}

} // namespace

TemporaryBeside::TemporaryBeside(const std::filesystem::path& target) : target_(target) {
    constexpr int attempts = 100;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        const std::filesystem::path candidate = temporary_name(target, attempt);
        if (create_exclusive(candidate)) {
            path_ = candidate;
            return;
        }
        std::error_code error;
        if (!std::filesystem::exists(candidate, error)) {
            return; // the folder itself refuses the file: more names will not help
        }
    }
}

TemporaryBeside::~TemporaryBeside() {
    if (created()) {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
}

bool TemporaryBeside::commit() {
    if (!created()) {
        return false;
    }
    std::error_code error;
    std::filesystem::rename(path_, target_, error);
    if (error) {
        return false; // the destructor removes the temporary file
    }
    path_.clear();
    return true;
}

ExportOutcome write_file_replacing(const std::filesystem::path& target, std::string_view content) {
    TemporaryBeside temporary(target);
    if (!temporary.created()) {
        return {false, message_cannot_create(target)};
    }
    {
        FileHandle file(std::fopen(temporary.path().string().c_str(), "wb"));
        if (!file) {
            return {false, message_cannot_create(target)};
        }
        const bool written =
            std::fwrite(content.data(), 1, content.size(), file.get()) == content.size() &&
            flush_to_disk(file.get());
        if (!written || std::fclose(file.release()) != 0) {
            return {false, message_cannot_write(target)};
        }
    }
    if (!temporary.commit()) {
        return {false, message_cannot_replace(target)};
    }
    return {true, {}};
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
