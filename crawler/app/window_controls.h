#pragma once
// The controls of the main window: kind, place, size and initial text of each, created as direct
// children of the window with their names as objectName, in the order of the window's table
// (which is also the order in which set.ini is written).

class QWidget;

namespace sitecrawler {

// The window's client size as it opens, and its smallest.
inline constexpr int window_width = 780;
inline constexpr int window_height = 673;

void create_window_controls(QWidget& window);
// Places the controls for the window's size: at their table places at the opening size; in a
// larger window the result list takes the extra room, the controls below it move down and the
// wide ones among them (the log, the stop label, the page) grow to the right.
void place_window_controls(QWidget& window);

} // namespace sitecrawler
