#pragma once
// Waits of the window thread: the window keeps processing its events (repaints, clicks, the
// updates that the crawl thread posts) while the caller waits.

namespace sitecrawler {

// Waits `ms` milliseconds in a nested event loop; 0 or less processes pending events once.
void wait_ms(int ms);

} // namespace sitecrawler
