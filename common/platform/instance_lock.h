#pragma once
// One running program (sitecrawler or update) per folder: an advisory lock (flock) on the lock
// file `.sitecrawler.lock` of the folder that holds data.mdb. The system ends the lock with the
// process, so a crash or a kill never leaves the folder locked; the descriptor is not inherited by
// the programs this one starts.
#include <filesystem>

#include "common/platform/file_handle.h"
#include "common/text/text.h"

class InstanceLock {
public:
    // Tries once to take the lock of `folder`, without waiting (see held()).
    explicit InstanceLock(std::filesystem::path folder);
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // False when another process holds the lock, or the lock file cannot be opened.
    bool held() const { return file_.valid(); }
    // Why the last try did not take the lock, to be shown (GBK): instance_running_message() when
    // another process holds it, else the lock file and what kept it from being opened or locked
    // (a lock left by another user, a folder or link at its name, a folder that cannot be
    // written), which no waiting mends. Empty while held.
    const Text& refusal() const { return refusal_; }
    // Ends the lock now (before this program starts the one that takes it over).
    void release();
    // Tries once more after a release (the program that was to take it over did not start).
    bool take();

private:
    std::filesystem::path folder_;
    FileHandle file_;
    Text refusal_;
};

// The lock file's name in the folder.
std::filesystem::path instance_lock_file(const std::filesystem::path& folder);

// What a program says when the lock is held by another (GBK).
Text instance_running_message();
