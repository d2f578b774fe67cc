// fetch_text of a 20 KB page from a local server, 2,000 times in a row on one thread, against a
// bare libcurl loop that reuses its connection, on the same server in the same run. Prints the
// requests per second of each and their ratio (the goal: fetch_text at 70% or more).
// The page goes out uncompressed (cpp-httplib's brotli would make the server the bottleneck),
// so both loops read the same bytes; a second page in UTF-8 adds the conversion to GBK.
#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "common/net/http.h"
#include "common/net/network_init.h"
#include "tests/servers/test_server.h"

namespace {

int requests = 2000; // or the first argument
constexpr int rounds = 7;
constexpr std::size_t page_bytes = 20 * 1024;

std::string page(const std::string& head, const std::string& line) {
    std::string html = "<html><head>" + head + "<title>bench</title></head><body>";
    while (html.size() < page_bytes - 40) {
        html += "<p>" + line + std::to_string(html.size()) + "</p>\n";
    }
    html.resize(page_bytes - 14, ' ');
    return html + "</body></html>";
}

std::size_t append(char* data, std::size_t size, std::size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// Requests per second of `fetch` run `requests` times; next to 0 when a body comes back wrong.
double rate(const std::function<std::size_t()>& fetch, std::size_t expected = page_bytes) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < requests; ++i) {
        if (fetch() != expected) {
            return 1e-9;
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    return requests / took.count();
}

struct Round {
    double bare = 0;
    double ours = 0;
    double same_headers = 0;
    double ours_utf8 = 0;
};

class BareLoop {
public:
    explicit BareLoop(std::string url, curl_slist* headers = nullptr) : url_(std::move(url)) {
        curl_ = curl_easy_init();
        curl_easy_setopt(curl_, CURLOPT_URL, url_.c_str());
        curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, append);
        curl_easy_setopt(curl_, CURLOPT_WRITEDATA, &body_);
        if (headers != nullptr) {
            curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
            curl_easy_setopt(curl_, CURLOPT_ACCEPT_ENCODING, "");
        }
    }
    ~BareLoop() { curl_easy_cleanup(curl_); }
    std::size_t fetch() {
        body_.clear();
        return curl_easy_perform(curl_) == CURLE_OK ? body_.size() : 0;
    }

private:
    std::string url_;
    std::string body_;
    CURL* curl_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        requests = std::max(1, std::atoi(argv[1]));
    }
    init_network();
    TestServer server;
    server.http().set_keep_alive_timeout(1);
    const std::string ascii = page("", "line of text ");
    const std::string utf8 = page("<meta charset=\"utf-8\">", "\xE4\xB8\xAD\xE6\x96\x87 text ");
    server.http().Get("/page", [&ascii](const httplib::Request&, httplib::Response& response) {
        response.set_content(ascii, "application/octet-stream");
    });
    server.http().Get("/utf8", [&utf8](const httplib::Request&, httplib::Response& response) {
        response.set_content(utf8, "application/octet-stream");
    });
    server.start();
    const std::string url = server.url("/page");
    const std::string utf8_url = server.url("/utf8");
    const std::size_t utf8_as_gbk = fetch_text(utf8_url).size();

    BareLoop bare(url);
    curl_slist* same_headers = nullptr;
    for (const char* line :
         {"User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; 125LA; .NET CLR "
          "2.0.50727; .NET CLR 3.0.04506.648; .NET CLR 3.5.21022)",
          "Accept: */*", "Accept-Language: zh-cn",
          "Content-Type: application/x-www-form-urlencoded", "Expect:"}) {
        same_headers = curl_slist_append(same_headers, line);
    }
    same_headers = curl_slist_append(same_headers, ("Referer: " + url).c_str());
    BareLoop bare_same(url, same_headers);
    auto ours = [&url] { return fetch_text(url).size(); };
    auto ours_utf8 = [&utf8_url] { return fetch_text(utf8_url).size(); };
    rate([&] { return bare.fetch(); }); // warm-up: connections, caches
    rate(ours);
    // Loops of one round run back to back, so that both see the same load of the machine;
    // the median round stands for the run.
    std::vector<Round> results;
    for (int round = 0; round < rounds; ++round) {
        Round result;
        result.bare = rate([&] { return bare.fetch(); });
        result.ours = rate(ours);
        result.same_headers = rate([&] { return bare_same.fetch(); });
        result.ours_utf8 = rate(ours_utf8, utf8_as_gbk);
        results.push_back(result);
    }
    std::sort(results.begin(), results.end(),
              [](const Round& a, const Round& b) { return a.ours / a.bare < b.ours / b.bare; });
    const Round& median = results[results.size() / 2];
    std::printf("%d requests of a %zu-byte page; median of %d rounds\n", requests, page_bytes,
                rounds);
    std::printf("bare libcurl, reused handle:      %8.0f req/s\n", median.bare);
    std::printf("fetch_text:                       %8.0f req/s  (%.1f %% of bare)\n", median.ours,
                100.0 * median.ours / median.bare);
    std::printf("bare libcurl, the same headers:   %8.0f req/s  (%.1f %% of bare)\n",
                median.same_headers, 100.0 * median.same_headers / median.bare);
    std::printf("fetch_text, UTF-8 page to GBK:    %8.0f req/s  (%.1f %% of bare)\n",
                median.ours_utf8, 100.0 * median.ours_utf8 / median.bare);
    std::printf("fetch_text / bare per round:     ");
    for (const Round& result : results) {
        std::printf(" %.0f%%", 100.0 * result.ours / result.bare);
    }
    std::printf("\n");
    curl_slist_free_all(same_headers);
    return median.ours > 0 && median.bare > 0 ? 0 : 1;
}
