// Downloads a 200 MB file from a local server with the updater's routine and with `curl -o`,
// alternating, and reports the throughput of each; then measures how long a cancel takes to
// return the worker, while data flows and while the body stalls.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/servers/download_server.h"
#include "updater/download.h"
#include "updater/partial_download.h"

using namespace updater;

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::size_t file_size = 200u * 1024 * 1024;
constexpr int rounds = 5;

// Prints nothing, so output does not slow the download. It keeps just the latest byte count, which
// cancel_latency polls to pick its moment.
class QuietObserver : public DownloadObserver {
public:
    void status(DownloadStatus) override {}
    void total_size(const Text&) override {}
    void progress(const DownloadProgress& progress) override { downloaded = progress.downloaded; }
    std::int64_t downloaded = 0;
};

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times one complete download with a new state and a flag that is never raised. The clock stops
// before the result is checked. A wrong end or size stops the whole program, so a broken run
// cannot slip into the median as a fast one.
double ours(const std::string& url, const fs::path& folder) {
    DownloadState state;
    DownloadSettings settings;
    settings.temp_folder = folder;
    QuietObserver observer;
    const std::atomic<bool> cancel = false;
    const auto start = Clock::now();
    DownloadResult result =
        download_file(split_download_address(url), state, settings, observer, cancel);
    const double seconds = seconds_since(start);
    if (result.end != DownloadEnd::completed || result.download.size() != (std::int64_t)file_size) {
        std::fprintf(stderr, "download failed\n");
        std::exit(1);
    }
    return seconds;
}

// The time includes starting a shell and the curl process, which weighs little against 200 MB. The
// single quotes keep a folder name with spaces in one piece.
double with_curl(const std::string& url, const fs::path& folder) {
    const fs::path out = folder / "curl.out";
    const std::string command = "curl -s -o '" + out.string() + "' '" + url + "'";
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = seconds_since(start);
    // Without -f, curl also exits with 0 when the server answers with an HTTP error, so the size
    // of the file is checked as well.
    if (status != 0 || fs::file_size(out) != file_size) {
        std::fprintf(stderr, "curl failed\n");
        std::exit(1);
    }
    fs::remove(out);
    return seconds;
}

// Takes a copy, so sorting leaves the caller's list in its order. Five rounds give entry 2, and
// the list must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Starts a download on a worker, raises the cancel flag once `ready` says so, and returns the
// seconds from the flag to the worker's end.
template <typename Ready>
double cancel_latency(const std::string& url, const fs::path& folder, Ready ready) {
    DownloadState state;
    DownloadSettings settings;
    settings.temp_folder = folder;
    // Asks for progress reports without a pause between them, so the byte count that `ready` looks
    // at is as recent as it can be.
    settings.progress_interval = std::chrono::milliseconds(0);
    QuietObserver observer;
    std::atomic<bool> cancel = false;
    // The worker holds references to the locals of this function, so it must be joined before the
    // function returns.
    std::thread worker(
        [&] { download_file(split_download_address(url), state, settings, observer, cancel); });
    while (!ready(observer))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // The clock starts just before the flag is set, so the result covers the whole way from the
    // request to the end of the thread.
    const auto raised = Clock::now();
    cancel = true;
    worker.join();
    const double seconds = seconds_since(raised);
    // Comes after the join, when the worker no longer writes the file. The next round then starts
    // without a leftover from this one.
    remove_partial_download(state.temp_file); // and its info
    return seconds;
}
} // namespace

int main() {
    const fs::path folder = fs::temp_directory_path() / "updater-bench";
    fs::create_directories(folder);
    std::string body(file_size, '\0');
    // Gives bytes that vary along the file: the product is shifted down by 13 and its low 8 bits
    // are kept, so byte 0 is 0 and byte 1 is 187.
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<char>((i * 2654435761u) >> 13);
    DownloadServer server(body);
    server.set_throttle(1 << 20, 0);
    server.start();
    const std::string url = server.url();

    std::vector<double> our_times;
    std::vector<double> curl_times;
    for (int round = 0; round < rounds; ++round) {
        // The two take turns, so a slow spell of the machine falls on both and not on one side of
        // the ratio.
        our_times.push_back(ours(url, folder));
        curl_times.push_back(with_curl(url, folder));
    }
    // 209,715,200 bytes make exactly 200 MiB, so a median of 0.5 s prints as 400 MiB/s.
    const double megabytes = file_size / (1024.0 * 1024.0);
    const double our_rate = megabytes / median(our_times);
    const double curl_rate = megabytes / median(curl_times);
    std::printf("200 MB from 127.0.0.1, median of %d rounds:\n", rounds);
    std::printf("  download_file : %8.1f MiB/s (%.3f s)\n", our_rate, median(our_times));
    std::printf("  curl -o       : %8.1f MiB/s (%.3f s)\n", curl_rate, median(curl_times));
    std::printf("  ratio         : %8.1f %%  (goal >= 90 %%)\n", 100.0 * our_rate / curl_rate);

    // The cancel comes after about 1 MiB of the 64, so plenty of the body is still to come when
    // the flag goes up.
    DownloadServer slow(body.substr(0, 64u * 1024 * 1024));
    slow.set_throttle(64 * 1024, 5);
    slow.start();
    DownloadServer stalled(body.substr(0, 4u * 1024 * 1024));
    // The stall sits at exactly the count that the second `ready` below waits for. With a later
    // threshold the wait would never end, and with an earlier one the cancel could arrive while
    // data still flows.
    stalled.set_stall_at(1024 * 1024);
    stalled.start();
    double flowing = 0;
    double stalling = 0;
    for (int round = 0; round < rounds; ++round) {
        // The largest of the five times is kept, not the median, because the goal is a limit for
        // every cancel.
        flowing = std::max(flowing, cancel_latency(slow.url(), folder, [](const QuietObserver& o) {
                               return o.downloaded >= 1024 * 1024;
                           }));
        stalling =
            std::max(stalling, cancel_latency(stalled.url(), folder, [](const QuietObserver& o) {
                         return o.downloaded >= 1024 * 1024;
                     }));
    }
    std::printf("cancel to worker end, worst of %d (goal <= 0.5 s):\n", rounds);
    std::printf("  while data flows : %.3f s\n", flowing);
    std::printf("  while it stalls  : %.3f s\n", stalling);
    fs::remove_all(folder);
    return 0;
}
