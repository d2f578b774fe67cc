#include "tests/servers/lock_holder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "common/platform/instance_lock.h"

LockHolder::LockHolder(const std::filesystem::path& folder) {
    const std::string file = instance_lock_file(folder).string();
    int told[2]; // child to parent: whether it holds the lock
    int hold[2]; // parent to child: closed when the child may end
    if (::pipe2(told, O_CLOEXEC) != 0)
        return;
    if (::pipe2(hold, O_CLOEXEC) != 0) {
        ::close(told[0]);
        ::close(told[1]);
        return;
    }
    pid_ = ::fork();
    if (pid_ == 0) { // only system calls here: the test process has other threads
        ::close(told[0]);
        ::close(hold[1]);
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0600);
        const char held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? '1' : '0';
        (void)!::write(told[1], &held, 1);
        char ignored;
        (void)!::read(hold[0], &ignored, 1);
        ::_exit(0);
    }
    ::close(told[1]);
    ::close(hold[0]);
    hold_pipe_ = hold[1];
    char held = '0';
    holds_ = pid_ > 0 && ::read(told[0], &held, 1) == 1 && held == '1';
    ::close(told[0]);
}

void LockHolder::kill() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }
    if (hold_pipe_ >= 0)
        ::close(hold_pipe_);
    hold_pipe_ = -1;
    holds_ = false;
}
