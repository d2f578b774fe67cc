#pragma once
// The controls of the main window: kind, place, size and initial text of each, created as direct
// children of the window with their names as objectName, in the order of the window's table
// (which is also the order in which set.ini is written).

class QWidget;

namespace sitecrawler {

// The window's fixed client size.
inline constexpr int window_width = 780;
inline constexpr int window_height = 673;

void create_window_controls(QWidget& window);

} // namespace sitecrawler
