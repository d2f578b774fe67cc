#pragma once
class MainWindow;

// The start-up of the created window, in order: the data.mdb check (false, after its message,
// when the file is missing), the settings, the skin, the memory timer, the title, the page.
bool start_up(MainWindow& window);
