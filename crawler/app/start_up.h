#pragma once

namespace sitecrawler {

class MainWindow;

enum class StartUp {
    ready,            // the window can be shown
    missing_database, // data.mdb is missing; its message was shown
    handed_off,       // a newer version exists and `update` was started: end the program
};

// The start-up of the created window, in order: the data.mdb check, the settings, the skin, the
// update check, the memory timer, the title, the page, the list of a finished run.
StartUp start_up(MainWindow& window);

} // namespace sitecrawler
