#pragma once

namespace sitecrawler {

class ConsoleView;
class RunSession;
struct HeadlessOptions;

// Runs one crawl and analysis without a window (`sitecrawler --headless [options] URL`);
// gives the exit status.
int run_headless(int argc, char** argv);

// One headless run in a session of a data folder whose lock is held and whose data.mdb is there:
// the options from set.ini and `options`, the run and its messages; gives the exit status.
int run_in_session(ConsoleView& view, RunSession& session, const HeadlessOptions& options);

// True when the arguments ask for the headless runner.
bool wants_headless(int argc, char** argv);

} // namespace sitecrawler
