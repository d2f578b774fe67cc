#pragma once
// libcurl's process-wide state, set up once. Each program's main calls init_network() before
// anything else, while it is the only thread; the process share (curl_share.cpp) calls it too,
// for tests and tools that have no main of the programs. Nothing tears it down: threads still
// running at exit may hold handles, and the share lives until the process ends.
void init_network();
