#pragma once
// The resumable download of the update archive, on the request layer's transfer (its trust,
// set.ini's ca_file included). Every connection asks for "range:bytes=" + the
// bytes already in the temporary file; while the server resumes (206) a connection is held for at
// most one time slice and then renewed, so that a stalled transfer cannot hold it.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "updater/download_observer.h"
#include "updater/update_address.h"
#include "updater/update_settings.h"

namespace updater {

struct DownloadSettings {
    int time_slice_seconds = update_setting::time_slice.fallback;
    int low_speed_seconds = 60; // no byte for this long ends the attempt (the file is kept)
    int connect_timeout_seconds = 30;
    int max_restarts = 4; // restarts from 0 (file changed, range ignored) per download
    // The largest archive, declared or received (1 GiB unless set.ini says otherwise).
    std::int64_t max_download_bytes = std::int64_t{update_setting::max_download_mb.fallback} << 20;
    std::filesystem::path temp_folder;                // empty: temp_folder()
    std::chrono::milliseconds progress_interval{100}; // 0: report every piece
};

// The partial file and what began it. Within a run it lives in memory; the next run finds it on
// disk (partial_download.h).
struct DownloadState {
    std::filesystem::path
        temp_file;         // empty until a name is made; emptied when a download completes
    Text total_size;       // Content-Length text of the response that began the file
    std::string validator; // its ETag, else its Last-Modified (sent back as If-Range)
};

// A completed download: the file and its info are removed when this is destroyed.
class CompletedDownload {
public:
    CompletedDownload() = default;
    CompletedDownload(std::filesystem::path file, std::int64_t size)
        : file_(std::move(file)), size_(size) {}
    CompletedDownload(CompletedDownload&& other) noexcept;
    CompletedDownload& operator=(CompletedDownload&& other) noexcept;
    ~CompletedDownload();

    const std::filesystem::path& file() const { return file_; }
    std::int64_t size() const { return size_; }
    void remove();

private:
    std::filesystem::path file_;
    std::int64_t size_ = 0;
};

enum class DownloadEnd { completed, cancelled, failed };

struct DownloadResult {
    DownloadEnd end = DownloadEnd::failed;
    CompletedDownload download; // set when completed
};

// The request headers of one connection, in order.
std::vector<std::string> download_request_headers(std::int64_t offset,
                                                  const std::string& validator);

// Downloads address.url() into the temporary file of `state` (without one, the address's own name,
// resuming what an earlier start left there). `cancel` is checked at least every 50 ms and on every
// piece of the body; a cancelled or failed download keeps its partial file for the next start,
// except when the file is too large (more than max_download_bytes declared or received, or more
// than the free space of the temporary folder): then it is removed.
DownloadResult download_file(const UpdateAddress& address, DownloadState& state,
                             const DownloadSettings& settings, DownloadObserver& observer,
                             const std::atomic<bool>& cancel);

} // namespace updater
