#include "crawler/engine/shown_url.h"

#include <gtest/gtest.h>

#include "common/text/charset.h"

using namespace sitecrawler;

TEST(ShownUrlIsPage, TheShownTextMustBeginThePagesAddress) {
    const Text page = "http://www.Example.com:8080/news/a.html";
    const struct {
        Text shown;
        Text url;
        bool is_page;
    } cases[] = {
        {"www.example.com/news/a.html", page, true},
        {" EXAMPLE.com/news/a.html ", page, true},
        {"https://example.com/news/a.html", page, true},
        {"www.example.com/news/...", page, true},
        {"www.example.com/news/"_gbk + "…"_gbk, page, true},
        {"www.example.com/news/b.html", page, false},
        {"www.example.com/News/a.html", page, false}, // paths keep their case
        {"www.example.com", page, false},             // the bare host is the home page
        {"www.example.com/", page, false},
        {"www.example.com", "http://example.com", true},
        {"www.example.com/", "https://www.example.com/", true},
        {"www.example...", "http://www.example.com/", false},
        {"www.example.com.cn/news/a.html", page, false},
        {"example.com.cn/news", "http://example.com/news", false},
        {"", page, false},
        {"www.", page, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shown_url_is_page(c.shown, c.url), c.is_page) << c.shown << " / " << c.url;
}
