#include "updater/download.h"

#include "updater/connection_pass.h"
#include "updater/partial_download.h"
#include "updater/speed_meter.h"
#include "updater/temp_file.h"

namespace updater {

CompletedDownload::CompletedDownload(CompletedDownload&& other) noexcept
    : file_(std::move(other.file_)), size_(other.size_) {
    other.file_.clear();
}

CompletedDownload& CompletedDownload::operator=(CompletedDownload&& other) noexcept {
    if (this != &other) {
        remove();
        file_ = std::move(other.file_);
        size_ = other.size_;
        other.file_.clear();
    }
    return *this;
}

CompletedDownload::~CompletedDownload() {
    remove();
}

void CompletedDownload::remove() {
    if (file_.empty())
        return;
    remove_partial_download(file_);
    file_.clear();
}

std::vector<std::string> download_request_headers(std::int64_t offset,
                                                  const std::string& validator) {
    std::vector<std::string> headers = {
        "Accept:  */*", "range:bytes=" + std::to_string(offset) + "-", "Content-Length: 0"};
    if (offset > 0 && !validator.empty())
        headers.push_back("If-Range: " + validator);
    return headers;
}

DownloadResult download_file(const UpdateAddress& address, DownloadState& state,
                             const DownloadSettings& settings, DownloadObserver& observer,
                             const std::atomic<bool>& cancel) {
    SpeedMeter meter(settings.time_slice_seconds);
    int restarts = 0;
    while (!cancel) {
        if (state.temp_file.empty()) {
            const auto folder = settings.temp_folder.empty() ? temp_folder() : settings.temp_folder;
            state.temp_file = temp_file_name_for(folder, address.url());
            adopt_partial_download(state);
        }
        switch (run_connection_pass(address, state, settings, observer, cancel, meter)) {
        case PassEnd::renew:
            continue;
        case PassEnd::restart:
            if (++restarts > settings.max_restarts)
                return {};
            continue;
        case PassEnd::cancelled:
            return {DownloadEnd::cancelled, {}};
        case PassEnd::failed:
            return {};
        case PassEnd::finished:
            break;
        }
        observer.status(DownloadStatus::finished);
        const std::int64_t size = temp_file_size(state.temp_file).value_or(0);
        DownloadProgress done = meter.progress(size, parse_total(state.total_size));
        done.speed_text.clear();
        observer.progress(done);
        DownloadResult result{DownloadEnd::completed, CompletedDownload(state.temp_file, size)};
        state.temp_file.clear();
        state.total_size.clear();
        state.validator.clear();
        return result;
    }
    return {DownloadEnd::cancelled, {}};
}

} // namespace updater
