// The engine's cookie file: what of it is read, what makes the whole file ignored, and the file
// written back for the user alone.
#include "crawler/engine/engine_cookies.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

using namespace sitecrawler;

namespace {
const std::string cookie = "www.baidu.com\tFALSE\t/\tFALSE\t0\tBAIDUID\tA1B2";
const std::string http_only = "#HttpOnly_.baidu.com\tTRUE\t/\tTRUE\t1999999999\tBDUSS\tx";

struct FileCase {
    const char* what;
    std::string content;
    std::vector<std::string> lines;
    bool ignored = false;
};

TEST(EngineCookieFile, KeepsItsCookieLinesAndIgnoresAWholeFileThatIsNotOne) {
    TempFolder folder;
    const std::filesystem::path file = folder.path() / engine_cookies_file_name;
    for (const FileCase& c : {
             FileCase{"ours", cookie_file_text({cookie, http_only}), {cookie, http_only}},
             FileCase{
                 "comments, blank lines, CR LF", "# a comment\r\n\r\n" + cookie + "\r\n", {cookie}},
             FileCase{"six fields", "a\tFALSE\t/\tFALSE\t0\tname\n", {}, true},
             FileCase{"expiry not a number", "a\tFALSE\t/\tFALSE\tsoon\tn\tv\n", {}, true},
             FileCase{"flag not a flag", "a\tyes\t/\tFALSE\t0\tn\tv\n", {}, true},
             FileCase{"control byte", "a\tFALSE\t/\tFALSE\t0\tn\tv\x01w\n", {}, true},
             FileCase{"binary",
                      std::string("\x7f"
                                  "ELF\0\0",
                                  6),
                      {},
                      true},
             FileCase{"too large", std::string(max_cookie_file_bytes + 1, '#'), {}, true},
         }) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.content;
        const CookieFileReading reading = read_cookie_file(file);
        EXPECT_EQ(reading.lines, c.lines) << c.what;
        EXPECT_EQ(reading.problem.has_value(), c.ignored) << c.what;
    }
    std::filesystem::remove(file);
    EXPECT_EQ(read_cookie_file(file).problem, std::nullopt); // none: a new session
    std::filesystem::create_directory(file);
    EXPECT_TRUE(read_cookie_file(file).problem);
}

// Loaded into the jar and written back, only by replacing the file: a link planted at the name
// is replaced, never written through, and the new file is the user's alone.
TEST(EngineCookieFile, IsWrittenBackForTheUserAlone) {
    TempFolder folder;
    const std::filesystem::path file = folder.path() / engine_cookies_file_name;
    const std::filesystem::path elsewhere = folder.path() / "elsewhere.txt";
    std::ofstream(elsewhere) << "keep";
    std::filesystem::create_symlink(elsewhere, file);
    {
        EngineCookies cookies(file);
        EXPECT_TRUE(cookies.load()); // a link is no session file of ours
        cookies.jar().add({cookie, http_only});
        EXPECT_TRUE(cookies.save());
    }
    EXPECT_EQ(read_whole_file(elsewhere), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(file));
    struct stat status {};
    ASSERT_EQ(stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    EngineCookies again(file);
    EXPECT_EQ(again.load(), std::nullopt);
    std::vector<std::string> kept = again.jar().lines();
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{http_only, cookie}));
}
} // namespace
