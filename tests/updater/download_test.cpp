// The download routine against a local download server. Each case states the Range header of
// every request it expects, in order.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "tests/servers/download_server.h"
#include "tests/servers/raw_server.h"
#include "tests/servers/test_ca.h"
#include "tests/updater/updater_fixtures.h"
#include "updater/download.h"
#include "updater/temp_file.h"

namespace {
using Strings = std::vector<std::string>;

const Strings fresh_statuses = {"正在连接Internet", "Internet连接已建立", "服务器支持网络续传",
                                "开始下载", "下载完毕"};

// Observer that can act on what it sees (a cancel after some bytes).
class ActingView : public RecordingView {
public:
    std::function<void(const DownloadProgress&)> on_progress;
    void progress(const DownloadProgress& progress) override {
        RecordingView::progress(progress);
        if (on_progress)
            on_progress(progress);
    }
};

class UpdateDownload : public testing::Test {
protected:
    DownloadSettings settings() const {
        DownloadSettings s;
        s.temp_folder = temp_.path();
        s.progress_interval = std::chrono::milliseconds(0);
        s.low_speed_seconds = 2;
        return s;
    }
    // A partial temporary file holding the first `count` bytes of `body`, as an earlier start
    // left it.
    void leave_partial_file(const std::string& body, std::size_t count, const std::string& etag) {
        state_.temp_file = temp_ / "~~1234ABCD.tmp";
        write_file(state_.temp_file, body.substr(0, count));
        state_.total_size = std::to_string(body.size());
        state_.validator = etag;
    }
    DownloadResult download(DownloadServer& server, RecordingView& view,
                            const DownloadSettings& s) {
        return download_file(split_download_address(server.url()), state_, s, view, cancel_);
    }

    TempFolder temp_;
    DownloadState state_;
    std::atomic<bool> cancel_{false};
};

struct ResumeCase {
    const char* name;
    std::size_t partial;    // bytes already in the temporary file (0: none)
    bool ranges = true;     // server honours Range
    bool changed = false;   // the file on the server changed since the partial download
    std::int64_t shift = 0; // resumed Content-Range starts this far after the offset
    Strings ranges_expected;
    Strings if_ranges_expected;
    const char* resume_status; // status line of the first answer
};

class UpdateDownloadResume : public UpdateDownload,
                             public testing::WithParamInterface<ResumeCase> {};

TEST_P(UpdateDownloadResume, DownloadsTheWholeFileWithTheExpectedRequests) {
    const ResumeCase& c = GetParam();
    const std::string old_body = pattern_bytes(20000);
    std::string body = old_body;
    if (c.changed)
        body[100] ^= 0x55;
    DownloadServer server(old_body);
    const std::string old_etag = server.etag();
    if (c.changed)
        server.set_body(body);
    server.set_ranges(c.ranges);
    server.set_content_range_shift(c.shift);
    server.start();
    if (c.partial > 0)
        leave_partial_file(old_body, c.partial, old_etag);

    RecordingView view;
    DownloadResult result = download(server, view, settings());

    ASSERT_EQ(result.end, DownloadEnd::completed);
    EXPECT_EQ(read_file(result.download.file()), body);
    EXPECT_EQ(result.download.size(), static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(server.ranges(), c.ranges_expected);
    EXPECT_EQ(server.if_ranges(), c.if_ranges_expected);
    ASSERT_GE(view.statuses.size(), 3u);
    EXPECT_EQ(view.statuses[2], c.resume_status);
    EXPECT_EQ(view.statuses.back(), "下载完毕");
    EXPECT_EQ(view.sizes.back(), "20000");
    EXPECT_EQ(view.progress_reports.back().percent, 100);
    EXPECT_EQ(view.progress_reports.back().speed_text, ""); // cleared when done
    EXPECT_TRUE(state_.temp_file.empty());
    const auto kept = result.download.file();
    result.download.remove();
    EXPECT_FALSE(std::filesystem::exists(kept));
}

INSTANTIATE_TEST_SUITE_P(
    Servers, UpdateDownloadResume,
    testing::Values(
        ResumeCase{"fresh", 0, true, false, 0, {"bytes=0-"}, {""}, "服务器支持网络续传"},
        ResumeCase{
            "resumed", 5000, true, false, 0, {"bytes=5000-"}, {"\"v1\""}, "服务器支持网络续传"},
        // Range ignored while a partial file exists: the file is deleted and fetched from 0.
        ResumeCase{"range_ignored",
                   5000,
                   false,
                   false,
                   0,
                   {"bytes=5000-", "bytes=0-"},
                   {"\"v1\"", ""},
                   "服务器不支持网络续传"},
        // If-Range no longer matches: the server sends the new file whole, nothing is spliced.
        ResumeCase{"file_changed",
                   5000,
                   true,
                   true,
                   0,
                   {"bytes=5000-", "bytes=0-"},
                   {"\"v1\"", ""},
                   "服务器不支持网络续传"},
        // A 206 that starts elsewhere than asked is not appended.
        ResumeCase{"wrong_content_range",
                   5000,
                   true,
                   false,
                   7,
                   {"bytes=5000-", "bytes=0-"},
                   {"\"v1\"", ""},
                   "服务器支持网络续传"}),
    [](const testing::TestParamInfo<ResumeCase>& info) { return std::string(info.param.name); });

TEST_F(UpdateDownload, FreshDownloadShowsTheStatusLinesInOrder) {
    DownloadServer server(pattern_bytes(3000));
    server.start();
    RecordingView view;
    DownloadResult result = download(server, view, settings());
    ASSERT_EQ(result.end, DownloadEnd::completed);
    EXPECT_EQ(view.statuses, fresh_statuses);
}

TEST_F(UpdateDownload, ChangedValidatorOnA206RestartsFromZero) {
    // A server that ignores If-Range but answers 206 for another file: the ETag shows it.
    const std::string body = pattern_bytes(8000);
    DownloadServer server(body);
    server.start();
    leave_partial_file(body, 3000, "\"an-older-file\"");
    server.set_if_range(false);
    RecordingView view;
    DownloadResult result = download(server, view, settings());
    ASSERT_EQ(result.end, DownloadEnd::completed);
    EXPECT_EQ(read_file(result.download.file()), body);
    EXPECT_EQ(server.ranges(), (Strings{"bytes=3000-", "bytes=0-"}));
}

TEST_F(UpdateDownload, AnErrorPageIsAFailureNotADownload) {
    DownloadServer server("unused");
    server.set_error(404, "<html>not found</html>");
    server.start();
    RecordingView view;
    const DownloadResult result = download(server, view, settings());
    EXPECT_EQ(result.end, DownloadEnd::failed);
    EXPECT_EQ(server.ranges(), Strings{"bytes=0-"});
    EXPECT_EQ(view.statuses,
              (Strings{"正在连接Internet", "Internet连接已建立", "服务器不支持网络续传"}));
    EXPECT_FALSE(temp_file_size(state_.temp_file).has_value());
}

TEST_F(UpdateDownload, AFailureAnswerOf1308BytesIsReturnedAsItCame) {
    DownloadServer server(std::string(1308, 'x'));
    server.start();
    RecordingView view;
    const DownloadResult result = download(server, view, settings());
    ASSERT_EQ(result.end, DownloadEnd::completed);
    EXPECT_EQ(result.download.size(), 1308);
    EXPECT_EQ(server.ranges(), Strings{"bytes=0-"});
}

TEST_F(UpdateDownload, AStalledBodyEndsTheAttemptAndKeepsTheFile) {
    DownloadServer server(pattern_bytes(10000));
    server.set_stall_at(4000);
    server.start();
    DownloadSettings s = settings();
    s.low_speed_seconds = 1;
    RecordingView view;
    const DownloadResult result = download(server, view, s);
    EXPECT_EQ(result.end, DownloadEnd::failed);
    EXPECT_EQ(server.ranges(), Strings{"bytes=0-"});
    EXPECT_EQ(temp_file_size(state_.temp_file), 4000); // the next start resumes after it
}

TEST_F(UpdateDownload, TimeSliceRenewsTheConnectionMidFileAndKeepsTheFirstTotal) {
    // 50 pieces of 1 KiB, 50 ms apart: about 2.5 s, so a 2 s slice renews once.
    const std::string body = pattern_bytes(50 * 1024);
    DownloadServer server(body);
    server.set_throttle(1024, 50);
    server.start();
    DownloadSettings s = settings();
    s.time_slice_seconds = 2;
    std::int64_t at_renewal = -1;
    ActingView view;
    view.on_progress = [&](const DownloadProgress& p) {
        if (view.statuses.size() == 4) // before the second "正在连接Internet"
            at_renewal = p.downloaded;
        else
            server.set_throttle(64 * 1024, 0); // the rest comes at once: one renewal only
    };
    DownloadResult result = download(server, view, s);
    ASSERT_EQ(result.end, DownloadEnd::completed);
    EXPECT_EQ(read_file(result.download.file()), body);
    ASSERT_GT(at_renewal, 0);
    ASSERT_LT(at_renewal, static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(server.ranges(), (Strings{"bytes=0-", "bytes=" + std::to_string(at_renewal) + "-"}));
    EXPECT_EQ(view.sizes, (Strings{"51200", "51200"})); // not the remainder's length
}

TEST_F(UpdateDownload, CancelKeepsThePartialFileAndTheNextStartResumesIntoIt) {
    const std::string body = pattern_bytes(64 * 1024);
    DownloadServer server(body);
    server.set_throttle(1024, 10);
    server.start();
    ActingView view;
    view.on_progress = [&](const DownloadProgress& p) {
        if (p.downloaded >= 8 * 1024)
            cancel_ = true;
    };
    const auto cancelled_at = std::chrono::steady_clock::now();
    DownloadResult first = download(server, view, settings());
    ASSERT_EQ(first.end, DownloadEnd::cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled_at, std::chrono::seconds(5));
    const auto kept = temp_file_size(state_.temp_file);
    ASSERT_TRUE(kept.has_value());
    EXPECT_GE(*kept, 8 * 1024);

    cancel_ = false;
    server.set_throttle(16 * 1024, 0);
    RecordingView again;
    DownloadResult second = download(server, again, settings());
    ASSERT_EQ(second.end, DownloadEnd::completed);
    EXPECT_EQ(read_file(second.download.file()), body);
    EXPECT_EQ(server.ranges(), (Strings{"bytes=0-", "bytes=" + std::to_string(*kept) + "-"}));
}

TEST_F(UpdateDownload, AFileThatHoldsTheWholeAnswerIsCompleteWithoutAnotherRequest) {
    // A renewal (or a cancel) that came with the last piece leaves the whole file on disk; a
    // server answers a range past its end with 416.
    const std::string body = pattern_bytes(6000);
    DownloadServer server(body);
    server.set_error(416, "");
    server.start();
    leave_partial_file(body, body.size(), server.etag());
    RecordingView view;
    DownloadResult result = download(server, view, settings());
    ASSERT_EQ(result.end, DownloadEnd::completed);
    EXPECT_EQ(read_file(result.download.file()), body);
    EXPECT_EQ(server.ranges(), Strings{});
    EXPECT_EQ(view.statuses, Strings{"下载完毕"});
}

TEST_F(UpdateDownload, CancelDuringAStallEndsPromptly) {
    DownloadServer server(pattern_bytes(10000));
    server.set_stall_at(100);
    server.start();
    ActingView view;
    view.on_progress = [&](const DownloadProgress& p) {
        if (p.downloaded >= 100)
            cancel_ = true;
    };
    DownloadSettings s = settings();
    s.low_speed_seconds = 30;
    const auto start = std::chrono::steady_clock::now();
    const DownloadResult result = download(server, view, s);
    EXPECT_EQ(result.end, DownloadEnd::cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)); // not 30 s
}

TEST_F(UpdateDownload, HttpsIsFetchedOverVerifiedTls) {
    TestCa ca;
    const std::string body = pattern_bytes(5000);
    DownloadServer server(body, ca);
    server.start();
    const UpdateAddress address = split_download_address(server.url());
    ASSERT_TRUE(address.https);

    DownloadSettings untrusted = settings();
    RecordingView refused;
    EXPECT_EQ(download_file(address, state_, untrusted, refused, cancel_).end, DownloadEnd::failed);

    DownloadSettings trusted = settings();
    trusted.ca_file = ca.ca_file().string();
    RecordingView view;
    DownloadResult result = download_file(address, state_, trusted, view, cancel_);
    ASSERT_EQ(result.end, DownloadEnd::completed);
    EXPECT_EQ(read_file(result.download.file()), body);
}

TEST(UpdateDownloadRequest, HeadersAreSentExactlyAsWritten) {
    EXPECT_EQ(download_request_headers(0, "\"v1\""),
              (Strings{"Accept:  */*", "range:bytes=0-", "Content-Length: 0"}));
    EXPECT_EQ(
        download_request_headers(4096, "\"v1\""),
        (Strings{"Accept:  */*", "range:bytes=4096-", "Content-Length: 0", "If-Range: \"v1\""}));

    RawServer raw([](const RawRequest&) {
        return RawReply::http("206 Partial Content", "abc", "Content-Range: bytes 0-2/3\r\n");
    });
    raw.start();
    TempFolder temp;
    DownloadState state;
    DownloadSettings settings;
    settings.temp_folder = temp.path();
    RecordingView view;
    const std::atomic<bool> cancel = false;
    DownloadResult result =
        download_file(split_download_address(raw.url("/new.zip")), state, settings, view, cancel);
    ASSERT_EQ(result.end, DownloadEnd::completed);
    const Strings lines = raw.last_request().lines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "GET /new.zip HTTP/1.1");
    for (const char* expected : {"Accept:  */*", "range:bytes=0-", "Content-Length: 0",
                                 "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
}
} // namespace
