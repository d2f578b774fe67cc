#pragma once
// A site with one page for each diagnosis of a URL, and pages that can be indexed: what its crawl
// must say of every row (column 诊断). Crawled from url("/") with use_sitemaps on and
// slow_page_ms at slow_page_ms; a page that gets no answer lives on a second port of the host.
#include <string>
#include <vector>

#include "tests/servers/raw_server.h"
#include "tests/servers/test_server.h"

class DiagnosisSite {
public:
    static constexpr int slow_page_ms = 1000;

    DiagnosisSite(); // both servers listening
    std::string url(const std::string& path) const { return server_.url(path); }
    std::string unanswered_url() const { return unanswered_.url("/down"); }

    struct Expected {
        std::string url;
        std::string diagnosis; // UTF-8; for the slow page only its start "响应慢（"
    };
    // Every URL the crawl lists, with its diagnosis.
    std::vector<Expected> expected() const;
    // The pages linking to the 404 page, in the order the crawl finds them.
    std::vector<std::string> gone_sources() const;

private:
    void page(const std::string& path, const std::string& html, const std::string& robots = "");
    void redirect(const std::string& path, const std::string& target);

    TestServer server_;
    RawServer unanswered_{[](const RawRequest&) { return RawReply::drop(); }};
};

// `characters` of Chinese prose of its own for each `seed`: two seeds share no sentence.
std::string distinct_prose(unsigned seed, std::size_t characters);
