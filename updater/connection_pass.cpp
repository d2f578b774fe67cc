#include "updater/connection_pass.h"

#include <algorithm>
#include <system_error>

#include "common/net/curl_transfer.h"
#include "common/net/response_headers.h"
#include "common/net/url_parts.h"
#include "common/platform/file_system.h"
#include "updater/partial_download.h"
#include "updater/speed_meter.h"
#include "updater/temp_file.h"

namespace updater {

namespace {
using Clock = SpeedMeter::Clock;

const char user_agent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr int max_redirects = 5;

std::string response_validator(const Text& headers) {
    const Text etag = response_header(headers, "ETag");
    return etag.empty() ? response_header(headers, "Last-Modified") : etag;
}

// "bytes 100-199/200" starts at 100.
bool content_range_starts_at(const Text& headers, std::int64_t offset) {
    const std::string expected = "bytes " + std::to_string(offset) + "-";
    return to_lower_ascii(response_header(headers, "Content-Range")).rfind(expected, 0) == 0;
}

// One connection: one request from the current end of the temporary file, its body streamed
// into the file.
class ConnectionPass : public TransferSink {
public:
    ConnectionPass(const UpdateAddress& address, DownloadState& state,
                   const DownloadSettings& settings, DownloadObserver& observer,
                   const std::atomic<bool>& cancel, SpeedMeter& meter)
        : address_(address), state_(state), settings_(settings), observer_(observer),
          cancel_(cancel), meter_(meter) {}

    PassEnd run();

    bool begin(long status, const Text& headers) override;
    bool write(std::string_view piece) override;
    bool keep_going() override;

private:
    std::optional<TransferRequest> request();
    PassEnd transfer(const TransferRequest& request);
    bool fits(const Text& content_length);
    bool open_file();
    void restart_from_zero();
    void discard();
    void report(bool force);
    std::int64_t total() const;

    const UpdateAddress& address_;
    DownloadState& state_;
    const DownloadSettings& settings_;
    DownloadObserver& observer_;
    const std::atomic<bool>& cancel_;
    SpeedMeter& meter_;

    std::int64_t offset_ = 0;
    std::int64_t downloaded_ = 0;
    bool began_ = false;
    std::optional<PassEnd> end_;
    FileHandle file_;
    Clock::time_point last_report_{};
};

PassEnd ConnectionPass::run() {
    offset_ = temp_file_size(state_.temp_file).value_or(0);
    downloaded_ = offset_;
    // The file already holds the whole answer (its last piece came as the time slice ended, or
    // with a cancel): a request for more would only get 416 from the server, every time.
    if (offset_ > 0 && offset_ == total())
        return PassEnd::finished;
    observer_.status(DownloadStatus::connecting);
    const std::optional<TransferRequest> pass_request = request();
    if (!pass_request)
        return PassEnd::failed;
    const PassEnd end = transfer(*pass_request);
    if (began_)
        report(true);
    return end;
}

// A GET from the offset on a connection of its own, so that a renewal really is a new one. An
// https address stays https through its redirects. No byte for low_speed_seconds ends the
// attempt; the time slice, not a total time-out, bounds a connection.
std::optional<TransferRequest> ConnectionPass::request() {
    const auto parts = split_url(address_.url());
    if (!parts)
        return std::nullopt;
    TransferRequest request;
    request.url = curl_url(*parts);
    request.headers = download_request_headers(offset_, offset_ > 0 ? state_.validator : "");
    request.user_agent = user_agent;
    request.follow_redirects = true;
    request.max_redirects = max_redirects;
    request.https_only = parts->https;
    request.accept_encoding = false;
    request.fresh_connection = true;
    request.connect_timeout_ms = settings_.connect_timeout_seconds * 1000;
    request.receive_timeout_ms = settings_.low_speed_seconds * 1000;
    request.total_timeout_ms = -1;
    // A body without (or beyond) a declared length is bounded as it comes.
    const std::int64_t room = std::max<std::int64_t>(settings_.max_download_bytes - offset_, 0);
    request.max_body_bytes = static_cast<std::size_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(room), SIZE_MAX));
    request.sink = this;
    return request;
}

PassEnd ConnectionPass::transfer(const TransferRequest& request) {
    meter_.connection_started(Clock::now());
    const TransferResult result = perform_transfer(request);
    if (end_)
        return *end_;
    if (result.body_over_limit) {
        discard();
        return PassEnd::failed;
    }
    if (!result.answered || result.body_cut)
        return PassEnd::failed;
    if (!began_ && !begin(result.status, result.headers))
        return end_.value_or(PassEnd::failed);
    return PassEnd::finished;
}

bool ConnectionPass::write(std::string_view piece) {
    // Bytes that came with a cancel are kept: the next start resumes after them.
    if (!file_.write_all(piece.data(), piece.size())) {
        end_ = PassEnd::failed;
        return false;
    }
    const auto now = Clock::now();
    downloaded_ += static_cast<std::int64_t>(piece.size());
    meter_.add(now, static_cast<std::int64_t>(piece.size()), downloaded_);
    report(false);
    if (cancel_) {
        end_ = PassEnd::cancelled;
        return false;
    }
    if (meter_.renewal_due(now)) {
        end_ = PassEnd::renew;
        return false;
    }
    return true;
}

bool ConnectionPass::keep_going() {
    if (cancel_) {
        end_ = PassEnd::cancelled;
        return false;
    }
    if (began_ && meter_.renewal_due(Clock::now())) {
        end_ = PassEnd::renew;
        return false;
    }
    return true;
}

// Decides on the status and the headers of the final response before its first byte is kept.
bool ConnectionPass::begin(long status, const Text& headers) {
    began_ = true;
    observer_.status(DownloadStatus::connected);
    const std::string validator = response_validator(headers);
    if (status == 206) {
        observer_.status(DownloadStatus::resumable);
        const bool changed =
            !state_.validator.empty() && !validator.empty() && validator != state_.validator;
        // A range that does not start at our offset, or another file, is not spliced on.
        if (!content_range_starts_at(headers, offset_) || (offset_ > 0 && changed)) {
            restart_from_zero();
            return false;
        }
    } else {
        observer_.status(DownloadStatus::not_resumable);
        if (status != 200) {
            end_ = PassEnd::failed;
            return false;
        }
        meter_.time_slice_off();
        if (offset_ > 0) {
            restart_from_zero();
            return false;
        }
    }
    const Text length_text = response_header(headers, "Content-Length").substr(0, 32);
    if (!length_text.empty() && !fits(length_text)) {
        discard();
        return false;
    }
    if (!temp_file_size(state_.temp_file)) {
        state_.total_size = length_text;
        state_.validator = validator;
        // Without it the next start begins again from 0; this start goes on all the same.
        save_partial_info(state_);
    }
    observer_.total_size(state_.total_size);
    observer_.status(DownloadStatus::started);
    if (!open_file()) {
        end_ = PassEnd::failed;
        return false;
    }
    last_report_ = Clock::now();
    report(true);
    return true;
}

// The declared rest of the file (this response's length) against the cap for the whole file and
// against the free space. A length too large to be a number is too large.
bool ConnectionPass::fits(const Text& content_length) {
    const std::int64_t rest = parse_total(content_length);
    if ((rest == 0 && content_length != "0") || rest > settings_.max_download_bytes - offset_)
        return false;
    const auto free = free_bytes(state_.temp_file.parent_path());
    return !free || *free >= rest;
}

bool ConnectionPass::open_file() {
    if (temp_file_size(state_.temp_file)) {
        file_ = reopen_temp_file(state_.temp_file);
        return file_.valid();
    }
    file_ = create_temp_file(state_.temp_file);
    if (!file_.valid()) {
        // Something at our name that we did not create (a link, an empty folder) is never written
        // through; it goes, unless it is another user's.
        std::error_code ignored;
        std::filesystem::remove(state_.temp_file, ignored);
        file_ = create_temp_file(state_.temp_file);
    }
    return file_.valid();
}

void ConnectionPass::restart_from_zero() {
    remove_partial_download(state_.temp_file);
    state_.validator.clear();
    state_.total_size.clear();
    end_ = PassEnd::restart;
}

// Too large for the cap or the disk: nothing of it is kept.
void ConnectionPass::discard() {
    remove_partial_download(state_.temp_file);
    state_.validator.clear();
    state_.total_size.clear();
    end_ = PassEnd::failed;
}

std::int64_t ConnectionPass::total() const {
    return parse_total(state_.total_size);
}

void ConnectionPass::report(bool force) {
    const auto now = Clock::now();
    if (!force && now - last_report_ < settings_.progress_interval)
        return;
    last_report_ = now;
    observer_.progress(meter_.progress(downloaded_, total()));
}
} // namespace

std::int64_t parse_total(const Text& text) {
    std::int64_t total = 0;
    for (char c : text) {
        if (c < '0' || c > '9' || total > (INT64_MAX - 9) / 10)
            return 0;
        total = total * 10 + (c - '0');
    }
    return total;
}

PassEnd run_connection_pass(const UpdateAddress& address, DownloadState& state,
                            const DownloadSettings& settings, DownloadObserver& observer,
                            const std::atomic<bool>& cancel, SpeedMeter& meter) {
    return ConnectionPass(address, state, settings, observer, cancel, meter).run();
}

} // namespace updater
