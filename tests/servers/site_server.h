#pragma once
// A crawled site for tests: a table of paths and HTML bodies served on 127.0.0.1 with an
// OS-assigned port (HTTP, or HTTPS with a TestCa). Any other path answers 404. In a body, "{base}"
// stands for the server's own "http://127.0.0.1:PORT" (or https) and "{port}" for its port.
#include <map>
#include <memory>
#include <string>
#include <vector>

class TestCa;
class TestServer;

class SiteServer {
public:
    explicit SiteServer(std::map<std::string, std::string> pages);
    SiteServer(std::map<std::string, std::string> pages, const TestCa& ca);
    ~SiteServer();

    int port() const;
    std::string base() const;                       // "http://127.0.0.1:PORT"
    std::string url(const std::string& path) const; // base() + path
    // The paths with query of every request received, in order.
    std::vector<std::string> requested() const;
    TestServer& server() { return *server_; }

private:
    void serve();

    std::map<std::string, std::string> pages_;
    std::unique_ptr<TestServer> server_;
};
