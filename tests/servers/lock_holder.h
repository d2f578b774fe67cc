#pragma once
// Another process that holds the instance lock of a folder (as a running sitecrawler would) until
// it is killed.
#include <sys/types.h>

#include <filesystem>

class LockHolder {
public:
    explicit LockHolder(const std::filesystem::path& folder);
    ~LockHolder() { kill(); }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;

    // Whether the process took the lock.
    bool holds() const { return holds_; }
    // Ends the process with SIGKILL and waits for it: nothing of it releases the lock but the
    // system.
    void kill();

private:
    pid_t pid_ = -1;
    int hold_pipe_ = -1; // the child holds the lock until this end is closed or it is killed
    bool holds_ = false;
};
