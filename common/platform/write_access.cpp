#include "common/platform/write_access.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>
#include <system_error>

// access() says yes to everything for the superuser, whom a read-only mount or an immutable
// folder refuses all the same: hence the file made and removed.
bool folder_takes_new_files(const std::filesystem::path& folder) {
    std::string probe = (folder / ".sitecrawler-probe-XXXXXX").string();
    const int fd = ::mkstemp(probe.data());
    if (fd < 0)
        return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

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
