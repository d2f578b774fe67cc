#include "common/platform/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include "common/text/charset.h"

InstanceLock::InstanceLock(std::filesystem::path folder) : folder_(std::move(folder)) {
    take();
}

bool InstanceLock::take() {
    if (held())
        return true;
    // O_NOFOLLOW: a link planted at the name must not make this create a file elsewhere.
    FileHandle file(::open(instance_lock_file(folder_).c_str(),
                           O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.valid() && ::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
        file_ = std::move(file);
    return held();
}

std::filesystem::path instance_lock_file(const std::filesystem::path& folder) {
    return folder / ".sitecrawler.lock";
}

Text instance_running_message() {
    return "sitecrawler或update已经在这个文件夹运行，请先关闭它！！！"_gbk;
}
