#pragma once

class InstanceLock;

namespace sitecrawler {

class MainWindow;

enum class StartUp {
    ready,            // the window can be shown
    lock_refused,     // the folder's lock was not taken; why (lock.refusal()) was shown
    missing_database, // data.mdb is missing; its message was shown
    handed_off,       // a newer version exists and `update` was started: end the program
};

// The start-up of the created window, in order: the folder's lock (taken by the caller before
// the window touched a file), the data.mdb check, the settings, the skin, the update check, the
// memory timer, the title, the page, the list of a finished run. The lock is released before
// `update` is started, which takes it over.
StartUp start_up(MainWindow& window, InstanceLock& lock);

} // namespace sitecrawler
