/*
 * Builds article pages as HTML in GBK or UTF-8 and serves them from a map keyed by path. One
 * catch-all route looks the path up when a request arrives, so pages can be added before or after
 * start(). The map is shared by the test's thread and the server's threads, and mutex_ guards both
 * the lookup and the insertion.
 */
#include "tests/servers/article_pages.h"

#include "tests/servers/search_engine.h"

namespace article_pages {

std::string page_html(const ArticlePage& page) {
    std::string html = "<html><head>";
    html += page.utf8 ? R"(<meta charset="utf-8">)" : R"(<meta charset="gbk">)";
    html += "<title>" + page.title + "</title></head><body>\n";
    html += R"(<div class="nav"><a href="/">首页</a> 导航</div>)"
            "\n";
    for (const std::string& heading : page.headings)
        html += "<h1 class=\"title\">" + heading + "</h1>\n";
    html += R"(<div class="content">)" + page.body + "</div>\n";
    html += R"(<div class="footer">版权所有</div>)"
            "\n</body></html>\n";
    // The markup stays UTF-8 until here; converting the finished page once keeps the title,
    // headings, body and fixed text in the charset that the meta tag names.
    return page.utf8 ? html : engine_pages::gbk(html);
}

std::string chinese_prose(std::size_t gbk_bytes) {
    // 17 characters and a full stop, each 2 bytes in GBK and 3 in UTF-8.
    static const std::string sentence = "这是一段用于测试文章提取的中文内容。";
    std::string text;
    // Each step takes one three-byte character and wraps after 54 bytes, so 40 GBK bytes give 20
    // characters: the whole sentence, then its first two again.
    for (std::size_t i = 0; i < gbk_bytes / 2; ++i)
        text += sentence.substr(i * 3 % sentence.size(), 3);
    return text;
}

} // namespace article_pages

ArticleSite::ArticleSite() {
    server_.http().Get(R"(/.*)",
                       [this](const httplib::Request& request, httplib::Response& response) {
                           std::lock_guard lock(mutex_);
                           const auto found = pages_.find(request.path);
                           if (found == pages_.end()) {
                               response.status = 404;
                               response.set_content("not found", "text/plain");
                               return;
                           }
                           response.status = found->second.status;
                           response.set_content(found->second.body, found->second.content_type);
                       });
}

void ArticleSite::start() {
    server_.start();
}

void ArticleSite::add(const std::string& path, const ArticlePage& page) {
    add_raw(path, article_pages::page_html(page), 200,
            page.utf8 ? "text/html; charset=utf-8" : "text/html; charset=gbk");
}

void ArticleSite::add_raw(const std::string& path, std::string body, int status,
                          const std::string& content_type) {
    std::lock_guard lock(mutex_);
    // Assignment replaces an entry already at this path, so a test can change a page between two
    // requests.
    pages_[path] = Entry{std::move(body), status, content_type};
}
