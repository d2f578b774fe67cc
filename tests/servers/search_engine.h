#pragma once
// A fake search engine for the analysis tests: index queries (/s?wd=URL) and sentence queries
// (/s?wd=PIECE&rn=100&lm=0) answered from tables, result links that redirect, and the pages the
// engine shows. Pages are GBK bytes, as the engine sends them.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "tests/servers/test_server.h"

class FakeSearchEngine {
public:
    FakeSearchEngine(); // routes registered; call start()
    void start();
    std::string address() const; // what search_results_page is set to
    TestServer& server() { return server_; }

    // The page for an index query of exactly `url`; other index queries get the default.
    void answer_index(const std::string& url, std::string page);
    void answer_index_default(std::string page);
    // The page for a sentence query of exactly `piece` (GBK); others get the default.
    void answer_piece(const std::string& piece, std::string page);
    void answer_piece_default(std::string page);
    // A result link of the engine that answers 302 with `target` as Location; its address.
    std::string redirect_link(const std::string& target);

    // The decoded query texts received, in order.
    std::vector<std::string> index_queries() const;
    std::vector<std::string> piece_queries() const;

private:
    void answer_search(const httplib::Request& request, httplib::Response& response);

    TestServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> index_pages_;
    std::map<std::string, std::string> piece_pages_;
    std::string index_default_;
    std::string piece_default_;
    std::vector<std::string> redirect_targets_;
    std::vector<std::string> index_queries_;
    std::vector<std::string> piece_queries_;
};

// Page builders. Texts handed in are GBK; the builders add the engine's markup.
namespace engine_pages {
// A result block showing `shown_url` and the snapshot `date`.
std::string ordinary_block(const std::string& shown_url, const std::string& date);
// A result block of the redirecting host: snapshot `date`, the engine's `link`.
std::string redirecting_block(const std::string& date, const std::string& link);
// A results page of the given blocks, each on its own line ("找到相关结果" included).
std::string results_page(const std::vector<std::string>& blocks);
// A sentence-query results page whose highlights are `highlights` (GBK), with or without the
// results marker "找到相关结果".
std::string sentence_page(const std::vector<std::string>& highlights, bool with_marker = true);
// The page that asks for a verification code.
std::string verification_page();
// `count` GBK bytes of Chinese characters (count even), for highlights of a given length.
std::string chinese_bytes(std::size_t count);
// UTF-8 to GBK for texts of the tests' own source.
std::string gbk(const std::string& utf8);
} // namespace engine_pages
