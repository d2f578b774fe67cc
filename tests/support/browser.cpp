/*
 * Finds and runs Chromium through the shell and collects what it prints on standard output.
 */
#include "tests/support/browser.h"

#include <cstdio>
#include <cstdlib>

bool has_chromium() {
    return std::system("command -v chromium >/dev/null 2>&1") == 0;
}

std::string dumped_dom(const std::filesystem::path& page, const std::filesystem::path& profile) {
    // After 120 seconds the browser is asked to end, and 10 seconds later it is killed, so a
    // hanging page cannot block the tests.
    const std::string command = "timeout -k 10 120 chromium --headless --no-sandbox --disable-gpu "
                                "--user-data-dir='" +
                                profile.string() + "' --dump-dom 'file://" + page.string() +
                                "' 2>/dev/null";
    std::string dom;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t got = std::fread(buffer, 1, sizeof buffer, pipe))
            dom.append(buffer, got);
        ::pclose(pipe);
    }
    return dom;
}
