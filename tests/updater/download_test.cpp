// The download routine against a local download server. Each case states the Range header of
// every request it expects, in order.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "common/net/http.h"
#include "tests/servers/download_server.h"
#include "tests/servers/raw_server.h"
#include "tests/servers/test_ca.h"
#include "tests/updater/updater_fixtures.h"
#include "updater/download.h"
#include "updater/partial_download.h"
#include "updater/temp_file.h"

using namespace updater;

namespace {
using Strings = std::vector<std::string>;

// The lines of a download that needs one request. Their positions matter: the line at index 2
// tells whether the server supports resuming, and four lines have been shown by the time the body
// starts to arrive.
const Strings fresh_statuses = {"正在连接Internet", "Internet连接已建立", "服务器支持网络续传",
                                "开始下载", "下载完毕"};

// Observer that can act on what it sees (a cancel after some bytes).
class ActingView : public RecordingView {
public:
    // Called from within the running download, after the report has been recorded. A test can
    // therefore set cancel_ or change the server's speed at an exact byte count instead of
    // sleeping. When left empty, the view only records.
    std::function<void(const DownloadProgress&)> on_progress;
    void progress(const DownloadProgress& progress) override {
        RecordingView::progress(progress);
        if (on_progress)
            on_progress(progress);
    }
};

// GoogleTest makes a new fixture object for each test, so the folder, the state and the cancel
// flag start fresh. Within one test they are shared: a second download() goes on from what the
// first left in state_ and temp_.
class UpdateDownload : public testing::Test {
protected:
    DownloadSettings settings() const {
        DownloadSettings s;
        s.temp_folder = temp_.path();
        // Without a pause between reports, the tests that act on progress see the byte counts soon
        // after they change.
        s.progress_interval = std::chrono::milliseconds(0);
        s.low_speed_seconds = 2;
        return s;
    }
    // A partial temporary file holding the first `count` bytes of `body`, as an earlier start
    // left it.
    void leave_partial_file(const std::string& body, std::size_t count, const std::string& etag) {
        // The three fields belong together: the file to continue, the full length as text, and the
        // ETag that goes out as If-Range. This stands for an earlier attempt in the same process;
        // the LeftOverCase tests do the same through files alone.
        state_.temp_file = temp_ / "~~1234ABCD.tmp";
        write_whole_file(state_.temp_file, body.substr(0, count));
        state_.total_size = std::to_string(body.size());
        state_.validator = etag;
    }
    // Uses the fixture's cancel_ as it stands, so a test that has cancelled must set it back to
    // false before calling this again.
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
    // Runs parallel to ranges_expected: entry i of both belongs to request i. An empty string
    // means that the request had no If-Range header.
    Strings if_ranges_expected;
    const char* resume_status; // status line of the first answer
};

class UpdateDownloadResume : public UpdateDownload,
                             public testing::WithParamInterface<ResumeCase> {};

TEST_P(UpdateDownloadResume, DownloadsTheWholeFileWithTheExpectedRequests) {
    const ResumeCase& c = GetParam();
    const std::string old_body = pattern_bytes(20000);
    // The changed byte, number 100, lies within the 5000 bytes already on disk. If the download
    // kept them and appended the rest, the old byte would remain and the comparison of the whole
    // file would fail.
    std::string body = old_body;
    if (c.changed)
        body[100] ^= 0x55;
    DownloadServer server(old_body);
    // Read before set_body(), so that the partial file is tied to the old content. Taken
    // afterwards, it would match the changed file and the stale case would not be tested.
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
    EXPECT_EQ(read_whole_file(result.download.file()), body);
    EXPECT_EQ(result.download.size(), static_cast<std::int64_t>(body.size()));
    EXPECT_EQ(server.ranges(), c.ranges_expected);
    EXPECT_EQ(server.if_ranges(), c.if_ranges_expected);
    // Must stop the test here if it fails, because the next check reads index 2.
    ASSERT_GE(view.statuses.size(), 3u);
    EXPECT_EQ(view.statuses[2], c.resume_status);
    EXPECT_EQ(view.statuses.back(), "下载完毕");
    EXPECT_EQ(view.sizes.back(), "20000");
    EXPECT_EQ(view.progress_reports.back().percent, 100);
    EXPECT_EQ(view.progress_reports.back().speed_text, ""); // cleared when done
    // On completion the file passes from the state to result.download, so a later start does not
    // try to resume it and the holder of the result has to remove it.
    EXPECT_TRUE(state_.temp_file.empty());
    const auto kept = result.download.file();
    result.download.remove();
    EXPECT_FALSE(std::filesystem::exists(kept));
}

// With 5000 bytes on disk the first request asks for "bytes=5000-". Where that answer can't be
// used, a second request starts at 0 without If-Range. In "wrong_content_range" the shift of 7
// makes the answer start at 5007, which would leave a gap of seven bytes; as it is still a 206,
// the status line says that resuming is supported.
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
    // The bytes on disk are a true prefix of the body and only the ETag differs, so nothing but
    // the comparison of validators can cause the restart.
    leave_partial_file(body, 3000, "\"an-older-file\"");
    server.set_if_range(false);
    RecordingView view;
    DownloadResult result = download(server, view, settings());
    ASSERT_EQ(result.end, DownloadEnd::completed);
    EXPECT_EQ(read_whole_file(result.download.file()), body);
    EXPECT_EQ(server.ranges(), (Strings{"bytes=3000-", "bytes=0-"}));
}

TEST_F(UpdateDownload, AnErrorPageIsAFailureNotADownload) {
    DownloadServer server("unused");
    server.set_error(404, "<html>not found</html>");
    server.start();
    RecordingView view;
    const DownloadResult result = download(server, view, settings());
    EXPECT_EQ(result.end, DownloadEnd::failed);
    // The error ends the attempt at once, with no second request. The status lines below stop
    // before "开始下载" for the same reason: the page is not taken for the file.
    EXPECT_EQ(server.ranges(), Strings{"bytes=0-"});
    EXPECT_EQ(view.statuses,
              (Strings{"正在连接Internet", "Internet连接已建立", "服务器不支持网络续传"}));
    // No temporary file holds the error page, so a later start can't append the real file to HTML.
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
    // The server sends 4000 of the 10000 bytes and then goes silent with the connection open. Only
    // the low-speed limit can end this attempt, so it is cut to one second below to keep the test
    // short.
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
    // Stays -1 if no report comes on the first connection; the ASSERT_GT below then stops the test
    // before the value is used in a Range header.
    std::int64_t at_renewal = -1;
    ActingView view;
    view.on_progress = [&](const DownloadProgress& p) {
        // Four lines have been shown while the first connection delivers, and the renewal adds a
        // fifth. The value is overwritten by each report until then and ends as the count at which
        // the connection was renewed. No report may come before the fourth line, or the else
        // branch would lift the throttle too early and the slice would never run out.
        if (view.statuses.size() == 4) // before the second "正在连接Internet"
            at_renewal = p.downloaded;
        else
            server.set_throttle(64 * 1024, 0); // the rest comes at once: one renewal only
    };
    DownloadResult result = download(server, view, s);
    ASSERT_EQ(result.end, DownloadEnd::completed);
    EXPECT_EQ(read_whole_file(result.download.file()), body);
    ASSERT_GT(at_renewal, 0);
    ASSERT_LT(at_renewal, static_cast<std::int64_t>(body.size()));
    // The second request starts exactly at the last reported count, so no byte is fetched twice or
    // left out.
    EXPECT_EQ(server.ranges(), (Strings{"bytes=0-", "bytes=" + std::to_string(at_renewal) + "-"}));
    // 50 * 1024 is 51200. Had the renewal come at 40960, the second answer would carry only 10240
    // bytes, and showing that as the total would make the percentage wrong.
    EXPECT_EQ(view.sizes, (Strings{"51200", "51200"})); // not the remainder's length
}

TEST_F(UpdateDownload, CancelKeepsThePartialFileAndTheNextStartResumesIntoIt) {
    const std::string body = pattern_bytes(64 * 1024);
    DownloadServer server(body);
    // At 1 KiB every 10 ms the 64 KiB take over half a second, so the cancel at 8 KiB comes well
    // before the end.
    server.set_throttle(1024, 10);
    server.start();
    ActingView view;
    view.on_progress = [&](const DownloadProgress& p) {
        if (p.downloaded >= 8 * 1024)
            cancel_ = true;
    };
    // Taken before the download starts, so the limit of five seconds covers the whole first
    // attempt and not just the time after the cancel.
    const auto cancelled_at = std::chrono::steady_clock::now();
    DownloadResult first = download(server, view, settings());
    ASSERT_EQ(first.end, DownloadEnd::cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - cancelled_at, std::chrono::seconds(5));
    // More data can arrive between the report that sets cancel_ and the end of the transfer. The
    // size on disk is therefore measured, and the resumed range is expected from there, not from
    // 8192.
    const auto kept = temp_file_size(state_.temp_file);
    ASSERT_TRUE(kept.has_value());
    EXPECT_GE(*kept, 8 * 1024);

    // The flag is still set from the first attempt and would cancel the second one too.
    cancel_ = false;
    server.set_throttle(16 * 1024, 0);
    RecordingView again;
    DownloadResult second = download(server, again, settings());
    ASSERT_EQ(second.end, DownloadEnd::completed);
    EXPECT_EQ(read_whole_file(second.download.file()), body);
    EXPECT_EQ(server.ranges(), (Strings{"bytes=0-", "bytes=" + std::to_string(*kept) + "-"}));
}

TEST_F(UpdateDownload, AFileThatHoldsTheWholeAnswerIsCompleteWithoutAnotherRequest) {
    // A renewal (or a cancel) that came with the last piece leaves the whole file on disk; a
    // server answers a range past its end with 416.
    const std::string body = pattern_bytes(6000);
    DownloadServer server(body);
    // The server would answer a request with 416, so the download can only complete if the length
    // on disk is compared with the known total before anything is sent.
    server.set_error(416, "");
    server.start();
    leave_partial_file(body, body.size(), server.etag());
    RecordingView view;
    DownloadResult result = download(server, view, settings());
    ASSERT_EQ(result.end, DownloadEnd::completed);
    EXPECT_EQ(read_whole_file(result.download.file()), body);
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
    // The low-speed limit is put far beyond the five seconds allowed below, so only the cancel can
    // end the stalled transfer in time.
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

    // The HTTP settings are shared by the whole process. They are put back right after the second
    // download and before the next ASSERT, because a failing ASSERT leaves the test and later
    // tests would otherwise run with this test's authority.
    const HttpSettings before = http_settings();
    HttpSettings untrusted = before;
    untrusted.ca_file.clear(); // the system's store
    http_configure(untrusted);
    RecordingView refused;
    // The test's authority is unknown to the system's store, so the server's certificate can't be
    // verified and the download must fail.
    EXPECT_EQ(download_file(address, state_, settings(), refused, cancel_).end,
              DownloadEnd::failed);

    HttpSettings trusted = before;
    trusted.ca_file = ca.ca_file().string(); // the request layer's ca_file
    http_configure(trusted);
    RecordingView view;
    DownloadResult result = download_file(address, state_, settings(), view, cancel_);
    http_configure(before);
    ASSERT_EQ(result.end, DownloadEnd::completed);
    EXPECT_EQ(read_whole_file(result.download.file()), body);
}

// What an earlier start of `update` left on disk, and the requests of the next start, which
// begins with nothing in memory.
struct LeftOverCase {
    const char* name;
    // Two lines, each ended by a line break: the ETag and then the full length, as in
    // "\"v1\"\n20000\n". If either is missing, the partial file can't be resumed.
    const char* info; // the info file beside the partial file (nullptr: none)
    bool changed;     // the file on the server changed since
    Strings ranges_expected;
    Strings if_ranges_expected;
};

class UpdateDownloadLeftOver : public UpdateDownload,
                               public testing::WithParamInterface<LeftOverCase> {};

TEST_P(UpdateDownloadLeftOver, TheNextStartResumesOnlyAMatchingValidatedFile) {
    const LeftOverCase& c = GetParam();
    const std::string old_body = pattern_bytes(20000);
    std::string body = old_body;
    if (c.changed)
        body[100] ^= 0x55;
    DownloadServer server(old_body);
    if (c.changed)
        server.set_body(body);
    server.start();
    // The name follows from the folder and the URL alone. This is how a new process with an empty
    // state finds the file of an earlier one, and why another name would not be picked up here.
    const auto left = temp_file_name_for(temp_.path(), server.url());
    write_whole_file(left, old_body.substr(0, 5000));
    if (c.info)
        write_whole_file(partial_info_file(left), c.info);

    RecordingView view;
    DownloadResult result = download(server, view, settings());

    ASSERT_EQ(result.end, DownloadEnd::completed);
    EXPECT_EQ(result.download.file(), left);
    EXPECT_EQ(read_whole_file(left), body);
    EXPECT_EQ(server.ranges(), c.ranges_expected);
    EXPECT_EQ(server.if_ranges(), c.if_ranges_expected);
    EXPECT_EQ(view.sizes.back(), "20000");
    result.download.remove(); // as the install does: nothing of the download stays
    EXPECT_TRUE(std::filesystem::is_empty(temp_.path()));
}

// The cases that expect only "bytes=0-" have an info file that is absent or can't vouch for the
// 5000 bytes on disk. In "longer_than_its_total" they exceed the recorded 4000, so they can't be
// the beginning of that file. No If-Range is sent in these cases, as nothing is being continued.
INSTANTIATE_TEST_SUITE_P(
    Files, UpdateDownloadLeftOver,
    testing::Values(
        LeftOverCase{"validated", "\"v1\"\n20000\n", false, {"bytes=5000-"}, {"\"v1\""}},
        // The server answers the stale If-Range with the whole new file; nothing is spliced.
        LeftOverCase{
            "changed_since", "\"v1\"\n20000\n", true, {"bytes=5000-", "bytes=0-"}, {"\"v1\"", ""}},
        LeftOverCase{"without_info", nullptr, false, {"bytes=0-"}, {""}},
        LeftOverCase{"without_validator", "\n20000\n", false, {"bytes=0-"}, {""}},
        LeftOverCase{"without_total", "\"v1\"\n\n", false, {"bytes=0-"}, {""}},
        LeftOverCase{"longer_than_its_total", "\"v1\"\n4000\n", false, {"bytes=0-"}, {""}},
        LeftOverCase{"garbled_info", "\"v1\"", false, {"bytes=0-"}, {""}}),
    [](const testing::TestParamInfo<LeftOverCase>& info) { return std::string(info.param.name); });

TEST_F(UpdateDownload, FailedStartsKeepOnePartialFileAndTheNextResumesIt) {
    const std::string body = pattern_bytes(30000);
    DownloadServer server(body);
    server.set_cut_at(12000); // the connection breaks there, as by a reset
    server.start();
    for (int start = 0; start < 3; ++start) {
        // A new state in each round plays a newly started process: only the files on disk carry
        // over.
        DownloadState fresh;
        RecordingView view;
        EXPECT_EQ(
            download_file(split_download_address(server.url()), fresh, settings(), view, cancel_)
                .end,
            DownloadEnd::failed);
    }
    const auto left = temp_file_name_for(temp_.path(), server.url());
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(temp_.path()))
        files.push_back(entry.path());
    // A directory is listed in no particular order, so the paths are sorted before they are
    // compared.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::filesystem::path>{partial_info_file(left), left}));
    // The first start receives 12000 bytes. The next two ask for the rest, but the connection
    // breaks at that same offset, so the file neither grows nor is started anew.
    EXPECT_EQ(temp_file_size(left), 12000);

    // Zero turns the break off, and the fourth start can fetch the remaining 18000 bytes.
    server.set_cut_at(0);
    DownloadState fresh;
    RecordingView view;
    DownloadResult result =
        download_file(split_download_address(server.url()), fresh, settings(), view, cancel_);
    ASSERT_EQ(result.end, DownloadEnd::completed);
    EXPECT_EQ(read_whole_file(result.download.file()), body);
    EXPECT_EQ(server.ranges(),
              (Strings{"bytes=0-", "bytes=12000-", "bytes=12000-", "bytes=12000-"}));
    EXPECT_EQ(server.if_ranges(), (Strings{"", "\"v1\"", "\"v1\"", "\"v1\""}));
}

// Too large for the cap or for the disk: the download fails and nothing of it stays.
struct SizeBoundCase {
    const char* name;
    std::int64_t length;    // the file's length on the server
    bool chunked;           // sent without Content-Length
    std::int64_t max_bytes; // max_download_bytes
    DownloadEnd end;
};

class UpdateDownloadSizeBound : public UpdateDownload,
                                public testing::WithParamInterface<SizeBoundCase> {};

TEST_P(UpdateDownloadSizeBound, BoundsTheDeclaredAndTheReceivedSize) {
    const SizeBoundCase& c = GetParam();
    DownloadServer server(pattern_bytes(64 * 1024));
    server.set_declared_length(c.length);
    server.set_chunked(c.chunked);
    server.start();
    DownloadSettings s = settings();
    s.max_download_bytes = c.max_bytes;
    RecordingView view;
    DownloadResult result = download(server, view, s);
    EXPECT_EQ(result.end, c.end);
    EXPECT_EQ(server.ranges(), Strings{"bytes=0-"});
    // A completed file belongs to the result and is removed here. After a failure nothing is
    // removed by the test, so the empty folder below shows that the download cleaned up by itself,
    // unlike after a broken connection, where the partial file is kept.
    if (c.end == DownloadEnd::completed) {
        EXPECT_EQ(result.download.size(), c.length);
        result.download.remove();
    }
    EXPECT_TRUE(std::filesystem::is_empty(temp_.path()));
}

constexpr std::int64_t mib = 1 << 20;
// A declared length can be refused before the body is read: 10 GiB against a cap of 1 GiB. With
// the cap at INT64_MAX, only the free disk space can refuse 2^60 bytes. A chunked answer declares
// no length, so the received bytes have to be counted: 3 MiB against 1 MiB. A size equal to the
// cap is still allowed.
INSTANTIATE_TEST_SUITE_P(
    Sizes, UpdateDownloadSizeBound,
    testing::Values(
        SizeBoundCase{"declared_10_gib", 10 * 1024 * mib, false, 1024 * mib, DownloadEnd::failed},
        SizeBoundCase{"declared_beyond_the_free_space", std::int64_t{1} << 60, false, INT64_MAX,
                      DownloadEnd::failed},
        SizeBoundCase{"received_beyond_the_cap", 3 * mib, true, mib, DownloadEnd::failed},
        SizeBoundCase{"declared_at_the_cap", mib, false, mib, DownloadEnd::completed},
        SizeBoundCase{"received_at_the_cap", mib, true, mib, DownloadEnd::completed}),
    [](const testing::TestParamInfo<SizeBoundCase>& info) { return std::string(info.param.name); });

// At offset 0 the validator is left out, since there is nothing to continue; from 4096 on it is
// sent as If-Range. The two spaces after "Accept:" and the lower-case "range:" are part of the
// expected text.
TEST(UpdateDownloadRequest, HeadersAreSentExactlyAsWritten) {
    EXPECT_EQ(download_request_headers(0, "\"v1\""),
              (Strings{"Accept:  */*", "range:bytes=0-", "Content-Length: 0"}));
    EXPECT_EQ(
        download_request_headers(4096, "\"v1\""),
        (Strings{"Accept:  */*", "range:bytes=4096-", "Content-Length: 0", "If-Range: \"v1\""}));

    // HTTP ignores the case of header names, so a server that parses them could hide a difference.
    // This one keeps the lines as they arrived. Its answer is consistent: bytes 0-2 of 3 are the
    // three bytes of "abc".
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
    // Whole lines are compared, but not their order. The User-Agent is absent from the list that
    // download_request_headers returns, so it can only be checked on the request as sent.
    for (const char* expected : {"Accept:  */*", "range:bytes=0-", "Content-Length: 0",
                                 "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.0)"})
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
}
} // namespace
