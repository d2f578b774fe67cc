/*
 * Answers requests from a fixed table of pages and lets a test read back what was asked for. Both
 * constructors fill the table, create the plain or TLS server and end in serve(), which registers
 * one catch-all GET handler and starts listening. Bodies are templates: the port exists only once
 * the server is bound, so placeholders are filled in for each request.
 */
#include "tests/servers/site_server.h"

#include "tests/servers/test_ca.h"
#include "tests/servers/test_server.h"

namespace {
// Searching resumes behind the inserted text, so a `to` that contains `from` is not expanded
// again; `from` must not be empty.
void replace_all(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}
} // namespace

SiteServer::SiteServer(std::map<std::string, std::string> pages)
    : pages_(std::move(pages)), server_(std::make_unique<TestServer>()) {
    serve();
}

SiteServer::SiteServer(std::map<std::string, std::string> pages, const TestCa& ca)
    : pages_(std::move(pages)), server_(std::make_unique<TestServer>(ca)) {
    serve();
}

SiteServer::~SiteServer() = default;

void SiteServer::serve() {
    server_->http().Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        std::string target = request.target.empty() ? request.path : request.target;
        // The exact target wins: "/a?p=2" gets its own entry if there is one, otherwise that of
        // "/a".
        auto page = pages_.find(target);
        if (page == pages_.end())
            page = pages_.find(request.path);
        if (page == pages_.end()) {
            response.status = 404;
            response.set_content("not found", "text/html");
            return;
        }
        std::string body = page->second;
        replace_all(body, "{base}", base());
        replace_all(body, "{port}", std::to_string(port()));
        response.set_content(body, "text/html");
    });
    // An idle keep-alive connection would hold the server's stop for cpp-httplib's 5 s.
    server_->http().set_keep_alive_timeout(0);
    server_->start();
}

int SiteServer::port() const {
    return server_->port();
}

std::string SiteServer::base() const {
    return server_->url("");
}

std::string SiteServer::url(const std::string& path) const {
    return base() + path;
}

std::vector<std::string> SiteServer::requested() const {
    std::vector<std::string> targets;
    for (const RecordedRequest& request : server_->requests())
        targets.push_back(request.target);
    return targets;
}
