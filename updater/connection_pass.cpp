#include "updater/connection_pass.h"

#include <algorithm>
#include <curl/curl.h>
#include <map>
#include <memory>
#include <sys/statvfs.h>
#include <system_error>

#include "common/text/charset.h"
#include "updater/partial_download.h"
#include "updater/speed_meter.h"
#include "updater/temp_file.h"

namespace {
using Clock = SpeedMeter::Clock;

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlMultiDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

const char user_agent[] = "Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)";
constexpr long poll_ms = 50;
constexpr std::size_t max_headers = 100; // kept per response; a hostile server may send more

// Headers of the last response (a followed redirect starts a new set), names in lower case.
using Headers = std::map<std::string, std::string>;

std::string response_validator(const Headers& headers) {
    if (auto etag = headers.find("etag"); etag != headers.end())
        return etag->second;
    if (auto modified = headers.find("last-modified"); modified != headers.end())
        return modified->second;
    return {};
}

// "bytes 100-199/200" starts at 100.
bool content_range_starts_at(const Headers& headers, std::int64_t offset) {
    auto range = headers.find("content-range");
    if (range == headers.end())
        return false;
    const std::string expected = "bytes " + std::to_string(offset) + "-";
    return to_lower_ascii(range->second).rfind(expected, 0) == 0;
}

// Bytes the user may still write in `folder`; nothing when the file system cannot tell.
std::optional<std::int64_t> free_bytes(const std::filesystem::path& folder) {
    struct statvfs info {};
    if (::statvfs(folder.c_str(), &info) != 0)
        return std::nullopt;
    const unsigned long long bytes = static_cast<unsigned long long>(info.f_bavail) * info.f_frsize;
    return static_cast<std::int64_t>(std::min<unsigned long long>(bytes, INT64_MAX));
}

// One connection: one request from the current end of the temporary file.
class ConnectionPass {
public:
    ConnectionPass(const UpdateAddress& address, DownloadState& state,
                   const DownloadSettings& settings, DownloadObserver& observer,
                   const std::atomic<bool>& cancel, SpeedMeter& meter)
        : address_(address), state_(state), settings_(settings), observer_(observer),
          cancel_(cancel), meter_(meter) {}

    PassEnd run();

private:
    static size_t on_header(char* data, size_t size, size_t count, void* self);
    static size_t on_body(char* data, size_t size, size_t count, void* self);
    static int on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    bool configure(CURL* curl, curl_slist* headers);
    PassEnd transfer(CURL* curl);
    bool begin_response();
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

    CURL* curl_ = nullptr;
    std::int64_t offset_ = 0;
    std::int64_t downloaded_ = 0;
    Headers headers_;
    bool began_ = false;
    std::optional<PassEnd> end_;
    FileHandle file_;
    Clock::time_point last_report_{};
    Clock::time_point last_byte_{}; // a body that stalls this long ends the attempt
};

PassEnd ConnectionPass::run() {
    offset_ = temp_file_size(state_.temp_file).value_or(0);
    downloaded_ = offset_;
    // The file already holds the whole answer (its last piece came as the time slice ended, or
    // with a cancel): a request for more would only get 416 from the server, every time.
    if (offset_ > 0 && offset_ == total())
        return PassEnd::finished;
    observer_.status("正在连接Internet"_gbk);
    std::unique_ptr<CURL, CurlEasyDeleter> curl(curl_easy_init());
    std::unique_ptr<curl_slist, CurlListDeleter> headers;
    for (const std::string& line :
         download_request_headers(offset_, offset_ > 0 ? state_.validator : ""))
        headers.reset(curl_slist_append(headers.release(), line.c_str()));
    if (!curl || !headers || !configure(curl.get(), headers.get()))
        return PassEnd::failed;
    curl_ = curl.get();
    const PassEnd end = transfer(curl.get());
    if (began_)
        report(true);
    return end;
}

bool ConnectionPass::configure(CURL* curl, curl_slist* headers) {
    const std::string url = address_.url();
    const char* protocols = address_.https ? "https" : "http,https";
    bool ok = curl_easy_setopt(curl, CURLOPT_URL, url.c_str()) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols) == CURLE_OK;
    ok = ok && curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols) == CURLE_OK;
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, user_agent);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT,
                     static_cast<long>(settings_.connect_timeout_seconds));
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 256L * 1024);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.ca_file.empty())
        curl_easy_setopt(curl, CURLOPT_CAINFO, settings_.ca_file.c_str());
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &ConnectionPass::on_header);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, this);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &ConnectionPass::on_body);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &ConnectionPass::on_progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    return ok;
}

// The multi interface lets the wait for data end every 50 ms, so that a cancel is seen promptly
// even while the server sends nothing.
PassEnd ConnectionPass::transfer(CURL* curl) {
    std::unique_ptr<CURLM, CurlMultiDeleter> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), curl) != CURLM_OK)
        return PassEnd::failed;
    meter_.connection_started(Clock::now());
    last_byte_ = Clock::now();
    int running = 1;
    while (running > 0 && !end_) {
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK)
            end_ = PassEnd::failed;
        else if (running > 0 && cancel_)
            end_ = PassEnd::cancelled;
        else if (running > 0 &&
                 Clock::now() - last_byte_ >= std::chrono::seconds(settings_.low_speed_seconds))
            end_ = PassEnd::failed;
        else if (running > 0)
            curl_multi_poll(multi.get(), nullptr, 0, poll_ms, nullptr);
    }
    CURLcode result = CURLE_OK;
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
        if (message->msg == CURLMSG_DONE)
            result = message->data.result;
    }
    curl_multi_remove_handle(multi.get(), curl);
    if (end_)
        return *end_;
    if (result != CURLE_OK)
        return PassEnd::failed;
    if (!began_ && !begin_response())
        return end_.value_or(PassEnd::failed);
    return PassEnd::finished;
}

size_t ConnectionPass::on_header(char* data, size_t size, size_t count, void* self) {
    auto& pass = *static_cast<ConnectionPass*>(self);
    const std::string line(data, size * count);
    if (line.rfind("HTTP/", 0) == 0) {
        pass.headers_.clear();
        return size * count;
    }
    const std::size_t colon = line.find(':');
    if (colon != std::string::npos && pass.headers_.size() < max_headers)
        pass.headers_[to_lower_ascii(trim_spaces(line.substr(0, colon)))] =
            trim_spaces(line.substr(colon + 1));
    return size * count;
}

size_t ConnectionPass::on_body(char* data, size_t size, size_t count, void* self) {
    auto& pass = *static_cast<ConnectionPass*>(self);
    const size_t bytes = size * count;
    if (!pass.began_ && !pass.begin_response())
        return 0;
    // A body without (or beyond) a declared length is bounded as it comes.
    if (pass.downloaded_ + static_cast<std::int64_t>(bytes) > pass.settings_.max_download_bytes) {
        pass.discard();
        return 0;
    }
    // Bytes that came with a cancel are kept: the next start resumes after them.
    if (!pass.file_.write_all(data, bytes)) {
        pass.end_ = PassEnd::failed;
        return 0;
    }
    const auto now = Clock::now();
    pass.downloaded_ += static_cast<std::int64_t>(bytes);
    pass.last_byte_ = now;
    pass.meter_.add(now, static_cast<std::int64_t>(bytes), pass.downloaded_);
    pass.report(false);
    if (pass.cancel_) {
        pass.end_ = PassEnd::cancelled;
        return 0;
    }
    if (pass.meter_.renewal_due(now)) {
        pass.end_ = PassEnd::renew;
        return 0;
    }
    return bytes;
}

int ConnectionPass::on_progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto& pass = *static_cast<ConnectionPass*>(self);
    if (pass.cancel_) {
        pass.end_ = PassEnd::cancelled;
        return 1;
    }
    if (pass.began_ && pass.meter_.renewal_due(Clock::now())) {
        pass.end_ = PassEnd::renew;
        return 1;
    }
    return 0;
}

// Decides on the status and the headers of the final response before its first byte is kept.
bool ConnectionPass::begin_response() {
    began_ = true;
    long status = 0;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    observer_.status("Internet连接已建立"_gbk);
    const std::string validator = response_validator(headers_);
    if (status == 206) {
        observer_.status("服务器支持网络续传"_gbk);
        const bool changed =
            !state_.validator.empty() && !validator.empty() && validator != state_.validator;
        // A range that does not start at our offset, or another file, is not spliced on.
        if (!content_range_starts_at(headers_, offset_) || (offset_ > 0 && changed)) {
            restart_from_zero();
            return false;
        }
    } else {
        observer_.status("服务器不支持网络续传"_gbk);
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
    auto length = headers_.find("content-length");
    const Text length_text = length == headers_.end() ? Text() : length->second.substr(0, 32);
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
    observer_.status("开始下载"_gbk);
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
