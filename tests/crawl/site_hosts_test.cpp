// The crawl of a site typed as "site.localhost" whose pages live on "www." + that host too, with
// links written with character references and redirects within and off the site, with one
// connection and several. Names below ".localhost" reach 127.0.0.1 (libcurl resolves them so).
#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "crawler/crawl/crawl_driver.h"
#include "tests/servers/test_server.h"
#include "tests/support/database_query.h"
#include "tests/support/fake_run_events.h"
#include "tests/support/program_folder.h"

using namespace sitecrawler;

namespace {

struct Row {
    Text state;
    Text status;
    bool operator==(const Row&) const = default;
    friend void PrintTo(const Row& row, std::ostream* out) {
        *out << "state " << row.state << " status " << row.status;
    }
};

// "site.localhost:PORT" with pages on both host names; another server plays a foreign host.
class SiteOnTwoHosts : public testing::Test {
protected:
    TestServer site;
    TestServer foreign;
    Text site_base;
    Text www_base;

    void SetUp() override {
        foreign.http().Get(".*", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("foreign", "text/html");
        });
        foreign.start();
        serve_site();
        site.start();
        site_base = "http://site.localhost:" + std::to_string(site.port());
        www_base = "http://www.site.localhost:" + std::to_string(site.port());
    }

    void serve_site() {
        auto& http = site.http();
        http.Get("/", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(
                "<a href=\"" + www_base +
                    "/www.html\">www</a>\n"
                    "<a href=\"/q.html?a=1&amp;b=2\">q</a> <a href=\"/moved.html\">moved</a>\n"
                    "<a href=\"/away.html\">away</a>\n"
                    "<a href=\"http://notsite.localhost:" +
                    std::to_string(site.port()) +
                    "/n.html\">n</a>\n"
                    "<a href=\"http://site.localhost.other.localhost:" +
                    std::to_string(site.port()) + "/o.html\">o</a>\n",
                "text/html");
        });
        http.Get("/www.html", [](const httplib::Request& request, httplib::Response& response) {
            if (request.get_header_value("Host").starts_with("www.site.localhost:"))
                response.set_content("<a href=\"/from-www.html\">w</a>", "text/html");
        });
        http.Get("/q.html", [](const httplib::Request& request, httplib::Response& response) {
            if (request.get_param_value("a") == "1" && request.get_param_value("b") == "2")
                response.set_content("<a href=\"/query-read.html\">r</a>", "text/html");
        });
        http.Get("/moved.html", [this](const httplib::Request&, httplib::Response& response) {
            response.status = 301;
            response.set_header("Location", www_base + "/new/");
        });
        http.Get("/new/", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("<a href=\"next.html\">next</a>", "text/html");
        });
        http.Get("/away.html", [this](const httplib::Request&, httplib::Response& response) {
            response.status = 302;
            response.set_header("Location", foreign.url("/secret.html"));
            response.set_content("<a href=\"/via-redirect-body.html\">b</a>", "text/html");
        });
        http.Get(R"(/(from-www|query-read|new/next)\.html)",
                 [](const httplib::Request&, httplib::Response& response) {
                     response.set_content("end", "text/html");
                 });
    }

    std::map<Text, Row> crawl(int connections) {
        ProgramFolder folder;
        FakeRunEvents events;
        RunState state;
        RunContext run{.events = events, .state = state, .program_dir = folder.dir()};
        run.settings.link_retry_wait = {0, 0};
        run.settings.crawl.connections = connections;
        EXPECT_TRUE(prepare_run(run, "site.localhost:" + std::to_string(site.port())));
        crawl_run(run);
        std::map<Text, Row> rows;
        DatabaseQuery(folder.database())
            .rows("select url, state, zhuangtai from url", [&rows](const TextList& columns) {
                rows[columns.at(0)] = {columns.at(1), columns.at(2)};
                return true;
            });
        return rows;
    }
};

// The www pages are the site's, "&amp;" asks for "&", the redirect within the site is followed
// (its page's links resolved against where it led) and the one off the site is recorded with
// its status, its target never asked; the lookalike hosts stay out.
TEST_F(SiteOnTwoHosts, IsCrawledOnBothHostsAndNeverLeftByARedirect) {
    for (int connections : {1, 3}) {
        SCOPED_TRACE(connections);
        const std::map<Text, Row> expected = {
            {site_base + "/", {"1", ""}},
            {www_base + "/www.html", {"1", ""}},
            {www_base + "/from-www.html", {"1", ""}},
            {site_base + "/q.html?a=1&b=2", {"1", ""}},
            {site_base + "/query-read.html", {"1", ""}},
            {site_base + "/moved.html", {"1", ""}},
            {www_base + "/new/next.html", {"1", ""}},
            {site_base + "/away.html", {"1", "302"}},
        };
        EXPECT_EQ(crawl(connections), expected);
        EXPECT_EQ(foreign.request_count(), 0u);
    }
}

} // namespace
