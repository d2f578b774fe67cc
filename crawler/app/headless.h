#pragma once

namespace sitecrawler {

// Runs one crawl and analysis without a window (`sitecrawler --headless [options] URL`);
// gives the exit status.
int run_headless(int argc, char** argv);

// True when the arguments ask for the headless runner.
bool wants_headless(int argc, char** argv);

} // namespace sitecrawler
