/*
 * Checks how the header text of a request is put together, without any network. The caller's extra
 * lines decide the agent and which defaults are still added to the block. The finished block is
 * then cut into the separate lines that libcurl takes. Header names match in any case, and a line
 * from the caller wins over the default of the same name.
 */
#include "common/net/request_headers.h"

#include <gtest/gtest.h>

namespace {

const Text url = "http://example.com/a";
// The complete default block in its fixed order, with url as the Referer; the expected texts below
// build on it.
const Text defaults = "Referer: http://example.com/a\r\nAccept: */*\r\nAccept-Language: "
                      "zh-cn\r\nContent-Type: application/x-www-form-urlencoded";

TEST(UserAgent, CallersLineElseTheDefault) {
    EXPECT_EQ(user_agent_for(""), default_user_agent);
    EXPECT_EQ(user_agent_for("Accept: x"), default_user_agent);
    // The agent's line is found at any position, and the spaces around its value are trimmed.
    EXPECT_EQ(user_agent_for("Referer: r\r\nUser-Agent:  Bot/1 \r\nAccept: x"), "Bot/1");
    EXPECT_EQ(user_agent_for("user-agent: Bot/2"), "Bot/2");
    EXPECT_EQ(default_user_agent,
              "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; 125LA; .NET CLR 2.0.50727; .NET "
              "CLR 3.0.04506.648; .NET CLR 3.5.21022)");
}

TEST(HeaderBlock, MissingDefaultsAppendedInOrder) {
    const std::pair<Text, Text> cases[] = {
        {"", defaults},
        {"X-A: 1", "X-A: 1\r\n" + defaults},
        // The caller's Accept suppresses the default Accept line only.
        {"accept: text/html",
         "accept: text/html\r\nReferer: http://example.com/a\r\nAccept-Language: "
         "zh-cn\r\nContent-Type: application/x-www-form-urlencoded"},
        {"Referer: r\r\nACCEPT-LANGUAGE: en\r\ncontent-type: text/plain",
         "Referer: r\r\nACCEPT-LANGUAGE: en\r\ncontent-type: text/plain\r\nAccept: */*"},
    };
    for (const auto& [extra, expected] : cases) {
        EXPECT_EQ(build_header_block(extra, url, ""), expected) << extra;
    }
}

TEST(HeaderBlock, CookieLineLastWhenThereAreCookies) {
    EXPECT_EQ(build_header_block("", url, "a=1; b=2"), defaults + "\r\nCookie: a=1; b=2");
}

TEST(RequestLines, AgentFirstThenTheBlock) {
    using Lines = std::vector<std::string>;
    // The closing "Expect:" has no value, which tells libcurl to leave that header out of the
    // request.
    EXPECT_EQ(request_lines("Bot", "A: 1\r\nB: 2"),
              (Lines{"User-Agent: Bot", "A: 1", "B: 2", "Expect:"}));
    // An agent in the block replaces the one passed in, so the request never has two.
    EXPECT_EQ(request_lines("Bot", "User-Agent: Own\r\nA: 1"),
              (Lines{"User-Agent: Own", "A: 1", "Expect:"}));
    // An empty value is still sent; a stray CR or LF cannot reach libcurl inside a line.
    EXPECT_EQ(request_lines("Bot", "Empty:\r\nA: 1\nB: 2\r"),
              (Lines{"User-Agent: Bot", "Empty;", "A: 1", "B: 2", "Expect:"}));
}

} // namespace
