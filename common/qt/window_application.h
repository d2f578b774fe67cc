#pragma once
// The application object of a window program (sitecrawler's window, update's window), made only
// where a display can be opened: otherwise the program says which display it could not open and
// ends with status 1, where Qt would abort it.
#include <memory>

class QApplication;

// Nothing when no platform Qt would try has its display named, after `program: ` +
// display_failure_message() on standard error. A platform that fails although its display was
// named (a server that has gone) ends the program at once with the same line and status 1.
std::unique_ptr<QApplication> make_window_application(int& argc, char** argv, const char* program);
