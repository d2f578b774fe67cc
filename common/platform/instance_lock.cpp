#include "common/platform/instance_lock.h"

#include <errno.h>
#include <fcntl.h>
#include <locale.h>
#include <string.h>
#include <sys/file.h>

#include "common/platform/file_names.h"
#include "common/text/charset.h"

namespace {
// The system's text in the C locale: plain ASCII, so valid GBK, whatever the user's locale.
Text system_error_text(int error) {
    const locale_t c_locale = ::newlocale(LC_ALL_MASK, "C", locale_t{});
    if (c_locale == locale_t{})
        return "errno " + std::to_string(error);
    Text text = ::strerror_l(error, c_locale);
    ::freelocale(c_locale);
    return text;
}

Text lock_error_cause(int error) {
    switch (error) {
    case EISDIR:
        return "这是一个文件夹"_gbk;
    case ELOOP: // O_NOFOLLOW
        return "这是一个符号链接，为安全起见不跟随它"_gbk;
    case EACCES:
    case EPERM:
        return "没有权限"_gbk;
    case EROFS:
        return "文件系统只读"_gbk;
    case ENOENT:
    case ENOTDIR:
        return "文件夹不存在"_gbk;
    case ENOSPC:
        return "磁盘已满"_gbk;
    default:
        return system_error_text(error);
    }
}

Text lock_failure_message(const std::filesystem::path& file, int error) {
    return "无法打开锁文件："_gbk + gbk_from_path(file) + "（"_gbk + lock_error_cause(error) +
           "）"_gbk;
}
} // namespace

InstanceLock::InstanceLock(std::filesystem::path folder) : folder_(std::move(folder)) {
    take();
}

void InstanceLock::release() {
    file_ = FileHandle();
}

bool InstanceLock::take() {
    if (held())
        return true;
    const std::filesystem::path name = instance_lock_file(folder_);
    // O_NOFOLLOW: a link planted at the name must not make this create a file elsewhere.
    FileHandle file(::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (!file.valid()) {
        const int error = errno;
        refusal_ = lock_failure_message(name, error);
        return false;
    }
    if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        // Only a lock that another process holds is a program running in the folder.
        refusal_ =
            error == EWOULDBLOCK ? instance_running_message() : lock_failure_message(name, error);
        return false;
    }
    file_ = std::move(file);
    refusal_.clear();
    return true;
}

std::filesystem::path instance_lock_file(const std::filesystem::path& folder) {
    return folder / ".sitecrawler.lock";
}

Text instance_running_message() {
    return "sitecrawler或update已经在这个文件夹运行，请先关闭它！！！"_gbk;
}
