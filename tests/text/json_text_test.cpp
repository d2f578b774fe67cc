/*
 * Checks that json_string adds the outer quotes and escapes quotes, backslashes and control
 * characters below 0x20, while 0x7f, Chinese text and the slash of "</script>" pass unchanged.
 */
#include "common/text/json_text.h"

#include <gtest/gtest.h>

using namespace sitecrawler;

TEST(JsonText, EveryTextStaysOneString) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", R"("")"},
        {"标题", R"("标题")"},
        {R"(say "hi" \ back)", R"("say \"hi\" \\ back")"},
        {"a\tb\r\nc", R"("a\tb\r\nc")"},
        {std::string("\x01\x1f", 2) + "\x7f", "\"\\u0001\\u001f\x7f\""},
        {"</script>", R"("</script>")"},
    };
    for (const auto& [text, json] : cases)
        EXPECT_EQ(json_string(text), json) << text;
}
