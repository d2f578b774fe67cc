#include "common/platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include "common/text/charset.h"

InstanceLock::InstanceLock(const std::filesystem::path& folder) {
    // O_NOFOLLOW: a link planted at the name must not make this create a file elsewhere.
    FileHandle file(::open(instance_lock_file(folder).c_str(),
                           O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.valid() && ::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
        file_ = std::move(file);
}

std::filesystem::path instance_lock_file(const std::filesystem::path& folder) {
    return folder / ".sitecrawler.lock";
}

Text instance_running_message() {
    return "sitecrawler或update已经在这个文件夹运行，请先关闭它！！！"_gbk;
}
