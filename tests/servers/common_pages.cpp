/*
 * Registers the shared test routes: plain pages, redirects, cookies, charset cases and slow or
 * broken answers. The handlers work from the request alone (path, parameters or Cookie header) and
 * keep no state between requests. The delaying routes wait through the server's pause(), and the
 * charset bodies come from public functions, so a test can compare a download with the same bytes.
 */
#include "tests/servers/common_pages.h"

#include <algorithm>

#include "tests/servers/test_server.h"

namespace {

constexpr std::size_t max_sized_bytes = 64u * 1024 * 1024;
constexpr int max_slow_ms = 10000;

// stoi reads a leading number, so "12ab" gives 12; a missing, non-numeric or overflowing parameter
// gives the fallback. Limits are left to the callers, which clamp the result.
int number_param(const httplib::Request& request, const char* name, int fallback) {
    if (!request.has_param(name)) {
        return fallback;
    }
    try {
        return std::stoi(request.get_param_value(name));
    } catch (...) {
        return fallback;
    }
}

void add_redirects(TestServer& server) {
    auto& http = server.http();
    // The status is taken from the path as it stands, so the pattern does not restrict it to
    // redirect codes. cpp-httplib decodes "to", so a target with its own "&" must be
    // percent-encoded or it is split into further parameters.
    http.Get(R"(/redirect/(\d+))",
             [](const httplib::Request& request, httplib::Response& response) {
                 const int code = std::stoi(request.matches[1]);
                 response.status = code;
                 response.set_header("Location", request.get_param_value("to"));
                 response.set_content("redirect " + std::to_string(code), "text/html");
             });
    http.Get(R"(/chain/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        const int left = std::stoi(request.matches[1]);
        // /chain/2 leads to /chain/1 and then /chain/0, so N costs N redirects and N + 1 requests,
        // the last answered with 200.
        if (left <= 0) {
            response.set_content("end of chain", "text/html");
            return;
        }
        response.status = 301;
        response.set_header("Location", "/chain/" + std::to_string(left - 1));
        response.set_content("chain " + std::to_string(left), "text/html");
    });
    http.Get("/loop", [](const httplib::Request&, httplib::Response& response) {
        response.status = 301;
        response.set_header("Location", "/loop");
        response.set_content("loop", "text/html");
    });
}

void add_cookies(TestServer& server) {
    auto& http = server.http();
    http.Get("/cookies/set", [](const httplib::Request& request, httplib::Response& response) {
        for (const auto& [name, value] : request.params) {
            // The headers are a multimap: each emplace adds another Set-Cookie line and leaves the
            // earlier ones in place.
            response.headers.emplace("Set-Cookie", name + "=" + value + "; path=/");
        }
        response.set_content("set", "text/html");
    });
    http.Get("/cookies/delete", [](const httplib::Request& request, httplib::Response& response) {
        // A client drops a cookie when it gets a past expiry for the same name and path, so path=/
        // has to match what /cookies/set sends.
        response.headers.emplace("Set-Cookie", request.get_param_value("name") +
                                                   "=deleted; expires=Thu, 01-Jan-1970 "
                                                   "00:00:01 GMT; path=/");
        response.set_content("deleted", "text/html");
    });
    http.Get("/cookies/echo", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.get_header_value("Cookie"), "text/plain");
    });
}

void add_charset_pages(TestServer& server) {
    auto& http = server.http();
    http.Get("/utf8", [](const httplib::Request&, httplib::Response& response) {
        // With no charset in the content type, the meta tag in the body is the only declaration.
        response.set_content(utf8_page_body(), "text/html");
    });
    http.Get("/utf8-late", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(utf8_late_page_body(), "text/html; charset=utf-8");
    });
    http.Get("/utf8-far", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(utf8_far_page_body(), "text/html");
    });
    http.Get("/gbk", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(gbk_page_body(), "text/html; charset=gbk");
    });
}

void add_troubles(TestServer& server) {
    auto& http = server.http();
    http.Get("/slow", [&server](const httplib::Request& request, httplib::Response& response) {
        // The clamp makes ms=-5 answer at once and ms=99999 wait 10 seconds.
        server.pause(std::clamp(number_param(request, "ms", 1000), 0, max_slow_ms));
        response.set_content("slow", "text/plain");
    });
    http.Get("/silent", [&server](const httplib::Request&, httplib::Response& response) {
        // A client must time out within 30 seconds to see silence; if the pause runs its full
        // length, "late" is sent.
        server.pause(30000);
        response.set_content("late", "text/plain");
    });
    http.Get("/drop", [](const httplib::Request&, httplib::Response& response) {
        // The first call writes 100 bytes. The next one comes with offset 100 and returns false,
        // which ends the body 900 bytes short of the announced length.
        response.set_content_provider(1000, "application/octet-stream",
                                      [](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                          if (offset > 0) {
                                              return false; // cpp-httplib closes the connection
                                          }
                                          return sink.write(std::string(100, 'd').data(), 100);
                                      });
    });
}

} // namespace

void add_common_pages(TestServer& server) {
    auto& http = server.http();
    http.Get("/page", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("<html><body>page</body></html>", "text/html");
    });
    http.Get("/sized", [](const httplib::Request& request, httplib::Response& response) {
        // Negative values are raised to 0 before the unsigned comparison below; otherwise -1 would
        // convert to a huge size and produce the full 64 MB.
        const int bytes = std::max(number_param(request, "bytes", 0), 0);
        response.set_content(std::string(std::min<std::size_t>(bytes, max_sized_bytes), 'x'),
                             "text/html");
    });
    http.Get(R"(/status/(\d+))", [](const httplib::Request& request, httplib::Response& response) {
        response.status = std::stoi(request.matches[1]);
        response.set_content("status " + std::string(request.matches[1]), "text/html");
    });
    add_redirects(server);
    add_cookies(server);
    add_charset_pages(server);
    add_troubles(server);
}

std::string utf8_page_body() {
    return "<html><head><meta charset=\"utf-8\"><title>" + chinese_utf8 + "</title></head><body>" +
           chinese_utf8 + "</body></html>";
}

std::string utf8_late_page_body() {
    return "<html><head><title>" + chinese_utf8 + "</title></head><body>" + chinese_utf8 +
           "</body></html>";
}

std::string utf8_far_page_body() {
    // The markup and title before the spaces take 33 bytes, so the meta tag starts at byte 633,
    // out of reach of a scan that stops at 500.
    return "<html><head><title>" + chinese_utf8 + "</title>" + std::string(600, ' ') +
           "<meta charset=\"utf-8\"></head><body>" + chinese_utf8 + "</body></html>";
}

std::string gbk_page_body() {
    // The tags are ASCII, which has the same bytes in GBK, so only the Chinese word needs GBK
    // bytes. The charset is declared by the route's header, not in the page.
    return "<html><head><title>" + chinese_gbk + "</title></head><body>" + chinese_gbk +
           "</body></html>";
}
