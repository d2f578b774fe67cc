#pragma once
// A fake search engine for the analysis tests: index queries (/s?wd=URL) and sentence queries
// (/s?wd=PIECE&rn=100&lm=0) answered from tables, result links that redirect, and the pages the
// engine shows. Pages are GBK bytes, as the engine sends them. A test can also make the engine
// suspect automated queries (verification episodes) and make single queries fail, and it can keep
// sessions as the engine does: a cookie of its own set on the first request without one.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "tests/servers/test_server.h"

// How the engine answers a query while it asks for a verification code.
enum class VerificationStyle {
    page,     // 200 with engine_pages::verification_page() in place of the results
    redirect, // 302 to verification_url() + "?from=" + the query's target, percent-encoded
};

// How a failing query is answered.
enum class QueryFailure {
    status, // 500 with an empty results page: a client that ignores the status sees no hit
    empty,  // 200 with an empty body
    drop,   // the connection closes without a byte of answer
};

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
    // Index and sentence queries received on /s, however they were answered.
    std::size_t query_count() const;

    // Verification episode: after `queries` more normal answers (failures do not count), every
    // query gets the verification answer until recovery; a failing query then gets it too.
    // Recovery ends the episode and the verified queries below: recover(), a GET of
    // solved_url(), or recover_after_answers(). The verification host is "localhost".
    void verify_after(std::size_t queries, VerificationStyle style = VerificationStyle::page);
    // That exact decoded query text (GBK) gets the verification page until recovery.
    void verify_query(const std::string& query);
    // Recovery when a query comes after `answers` verification answers since the last recovery;
    // set for the next recovery only.
    void recover_after_answers(std::size_t answers);
    void recover();
    std::size_t verification_answers() const; // all verification answers given
    std::string verification_url() const;     // "http://localhost:PORT/verify"
    std::string solved_url() const;           // "http://127.0.0.1:PORT/solved"

    // Sessions: from now on a request to the engine's address ("/") or to /s that carries no
    // cookie set by this engine gets a new one, "BAIDUID=<n>" (n counts from 1).
    void issue_session_cookies();
    // The visits of the engine's address ("/"), and for each query received on /s, in order, the
    // engine's cookie it carried ("" for none or one this engine never set).
    std::size_t home_visits() const;
    std::vector<std::string> query_cookies() const;
    // When each query arrived on /s, in order.
    std::vector<std::chrono::steady_clock::time_point> query_times() const;
    // The verification page for a query whose session cookie (or its lack) had `queries`
    // queries answered within the last `window`: the engine's rule for one visitor.
    void verify_per_cookie(std::size_t queries, std::chrono::milliseconds window);

    // That exact decoded query text (index or sentence) fails `times` times, then is answered.
    void fail_query(const std::string& query, QueryFailure how, std::size_t times = SIZE_MAX);
    // The next `count` queries of any text fail (before any fail_query of their text).
    void fail_next(std::size_t count, QueryFailure how);

private:
    struct Failing {
        QueryFailure how;
        std::size_t times;
    };
    enum class Answer { normal, verification_page, verification_redirect, failure };

    void answer_search(const httplib::Request& request, httplib::Response& response);
    void answer_home(const httplib::Request& request, httplib::Response& response);
    // Under the lock: the engine's cookie the request carries ("" when none), a new one set on
    // `response` when sessions are issued and it carries none.
    std::string session_of(const httplib::Request& request, httplib::Response& response);
    // Under the lock: whether the visitor of `cookie` is over the per-cookie rule now.
    bool over_cookie_rule(const std::string& cookie, std::chrono::steady_clock::time_point now);
    // Decides, under the lock, how the query is answered; for Answer::failure `failing` is the
    // failure whose count it took.
    Answer choose_answer(const std::string& query, Failing*& failing);
    void end_verification(); // under the lock
    static void answer_failure(QueryFailure how, const httplib::Request& request,
                               httplib::Response& response);

    TestServer server_;
    mutable std::mutex mutex_;
    std::map<std::string, std::string> index_pages_;
    std::map<std::string, std::string> piece_pages_;
    std::string index_default_;
    std::string piece_default_;
    std::vector<std::string> redirect_targets_;
    std::vector<std::string> index_queries_;
    std::vector<std::string> piece_queries_;

    bool episode_armed_ = false;
    std::size_t normal_before_verification_ = 0;
    VerificationStyle episode_style_ = VerificationStyle::page;
    std::set<std::string> verified_queries_;
    bool recover_after_set_ = false;
    std::size_t recover_after_ = 0;
    std::size_t answers_since_recovery_ = 0;
    std::size_t verification_answers_ = 0;

    bool issue_sessions_ = false;
    std::size_t sessions_issued_ = 0;
    std::size_t home_visits_ = 0;
    std::vector<std::string> query_cookies_;
    std::vector<std::chrono::steady_clock::time_point> query_times_;
    std::size_t per_cookie_queries_ = 0; // 0: no such rule
    std::chrono::milliseconds per_cookie_window_{0};
    std::map<std::string, std::vector<std::chrono::steady_clock::time_point>> cookie_answers_;

    std::map<std::string, Failing> failing_queries_;
    Failing failing_next_{QueryFailure::status, 0};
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
// The page for a query found nowhere: "很抱歉，没有找到与“" + the query highlighted +
// "”相关的网页", without the results marker.
std::string no_results_page(const std::string& query);
// The page that asks for a verification code.
std::string verification_page();
// `count` GBK bytes of Chinese characters (count even), for highlights of a given length.
std::string chinese_bytes(std::size_t count);
// UTF-8 to GBK for texts of the tests' own source.
std::string gbk(const std::string& utf8);
} // namespace engine_pages
