#include <gtest/gtest.h>

#include "common/net/http.h"
#include "common/net/response_headers.h"

namespace {

TEST(MergeCookies, ReplaceAppendAndDelete) {
    struct Case {
        const char* old_cookies;
        const char* new_cookies;
        const char* merged;
    };
    const Case cases[] = {
        {"", "a=1; b=2", "a=1; b=2"},
        {"a=1; b=2", "a=3", "a=3; b=2"},
        {"a=1", "b=2", "a=1; b=2"},
        {"a=1; b=2", "a=deleted", "b=2"},
        {"a=1; b=2", "c=deleted", "a=1; b=2"},
        {" a = 1 ;b=2;", " a=9", "a=9; b=2"},
        {"flag; a=1", "flag", "flag; a=1"},
        {"a=1", "", "a=1"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(merge_cookies(c.old_cookies, c.new_cookies), c.merged)
            << c.old_cookies << " + " << c.new_cookies;
    }
}

TEST(ResponseFields, LocationAndSetCookieItems) {
    const Text headers = "HTTP/1.1 302 Found\r\n"
                         "Content-Location: /not-this\r\n"
                         "Location:  /next \r\n"
                         "Set-Cookie: a=1; path=/; HttpOnly\r\n"
                         "set-cookie: b=2\r\n"
                         "X-Set-Cookie: c=3\r\n"
                         "\r\n";
    const ResponseFields fields = read_response_fields(headers);
    EXPECT_EQ(fields.location, "/next");
    EXPECT_EQ(fields.cookies, "a=1; b=2");
    EXPECT_EQ(read_response_fields("HTTP/1.1 200 OK\r\n\r\n").location, "");
}

TEST(ResponseHeader, LastValueOfTheNameWhateverItsCase) {
    const Text headers = "HTTP/1.1 206 Partial Content\r\n"
                         "etag: \"v1\"\r\n"
                         "X-ETag: \"not-this\"\r\n"
                         "Content-Range:  bytes 0-2/3 \r\n"
                         "ETag: \"v2\"\r\n"
                         "\r\n";
    EXPECT_EQ(response_header(headers, "ETag"), "\"v2\"");
    EXPECT_EQ(response_header(headers, "content-range"), "bytes 0-2/3");
    EXPECT_EQ(response_header(headers, "Last-Modified"), "");
    EXPECT_EQ(response_header("", "ETag"), "");
}

TEST(Utf8Rule, MarkBelowByte500OrInTheHeaders) {
    const Text plain = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n\r\n";
    EXPECT_TRUE(page_is_utf8("<meta charset=utf-8>", plain));
    EXPECT_TRUE(page_is_utf8("<meta charset=UTF-8>", plain));
    EXPECT_TRUE(page_is_utf8(std::string(499, ' ') + "utf-8", plain));
    EXPECT_FALSE(page_is_utf8(std::string(500, ' ') + "utf-8", plain));
    EXPECT_TRUE(page_is_utf8(std::string(500, ' ') + "utf-8",
                             "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=UTF-8\r\n\r\n"));
    EXPECT_FALSE(page_is_utf8("<meta charset=gbk>", plain));
}

} // namespace
