#pragma once
// A fake site of article pages for the analysis tests: pages by path, in GBK or UTF-8, and
// builders for article pages with one or two <h1> headings and bodies of an exact length.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/servers/test_server.h"

struct ArticlePage {
    std::string title;                 // the <title> text (UTF-8 source text)
    std::vector<std::string> headings; // the <h1> texts
    std::string body;                  // the article block's inner HTML (UTF-8 source text)
    bool utf8 = false;                 // served as UTF-8 instead of GBK
};

class ArticleSite {
public:
    ArticleSite(); // routes registered; call start()
    void start();
    TestServer& server() { return server_; }
    std::string url(const std::string& path) const { return server_.url(path); }

    // Serves `page` at `path` with status 200.
    void add(const std::string& path, const ArticlePage& page);
    // Serves raw bytes at `path` with `status` and content type.
    void add_raw(const std::string& path, std::string body, int status = 200,
                 const std::string& content_type = "text/html; charset=gbk");

private:
    struct Entry {
        std::string body;
        int status = 200;
        std::string content_type;
    };
    TestServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, Entry> pages_;
};

namespace article_pages {
// The page's HTML in its charset: navigation divs first, then the article block.
std::string page_html(const ArticlePage& page);
// Chinese prose (UTF-8) of `gbk_bytes` bytes in GBK, full stops included (`gbk_bytes` even).
std::string chinese_prose(std::size_t gbk_bytes);
} // namespace article_pages
