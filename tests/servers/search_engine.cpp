/*
 * Plays a search engine over local HTTP, with GBK pages and with verifications and failures that a
 * test sets up. The engine_pages functions build the bytes; answer_search treats each query under
 * mutex_: it finds the session cookie, applies the rule per cookie, otherwise lets choose_answer
 * decide, records the query and picks the page, then writes the response after unlocking. A
 * verification lasts until end_verification clears it, through recover, the /solved page or a set
 * number of answers. session_of, over_cookie_rule, choose_answer and end_verification take no lock
 * themselves and need the caller to hold mutex_.
 */
#include "tests/servers/search_engine.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <iconv.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

namespace engine_pages {

std::string gbk(const std::string& utf8) {
    iconv_t converter = iconv_open("GBK", "UTF-8");
    // iconv_open reports failure as -1 cast to its handle type, not as null.
    if (converter == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("search engine: no GBK converter");
    // A GBK character takes at most two bytes and a UTF-8 one at least one, so twice the input is
    // enough room. For 百, 3 bytes in, the buffer has 10 bytes, 2 are used, and the resize below
    // cuts it to 10 - 8 = 2.
    std::string out(utf8.size() * 2 + 4, '\0');
    char* in_pointer = const_cast<char*>(utf8.data());
    std::size_t in_left = utf8.size();
    char* out_pointer = out.data();
    std::size_t out_left = out.size();
    const std::size_t result = iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left);
    iconv_close(converter);
    if (result == static_cast<std::size_t>(-1))
        throw std::runtime_error("search engine: text not convertible to GBK");
    out.resize(out.size() - out_left);
    return out;
}

// Both arguments go in unconverted, so text beyond ASCII must already be GBK.
std::string ordinary_block(const std::string& shown_url, const std::string& date) {
    return R"(<div class="f13"><span class="g"><b>)" + shown_url + "&nbsp;" + date +
           "&nbsp;</span>";
}

// The attribute stands in single quotes because its JSON value is full of double quotes; a quote
// of either kind in `link` would break it.
std::string redirecting_block(const std::string& date, const std::string& link) {
    return R"(<div class="f13"><span class="g">)" + gbk("微博") + "&nbsp;" + date +
           R"(&nbsp;</span><div class="c-tools" id="tools_1" data-tools='{"title":")" +
           gbk("一条微博") + R"(","url":")" + link + R"("}'></div></div>)";
}

// Blocks must already be GBK. An empty list still gives a page with the line about the number of
// results, just without any result.
std::string results_page(const std::vector<std::string>& blocks) {
    std::string page = "<html><head><title>" + gbk("搜索结果") + "</title></head><body>\n<p>" +
                       gbk("百度为您找到相关结果约1,000个") + "</p>\n";
    for (const std::string& block : blocks)
        page += "<div class=\"result\">" + block + "</div>\n";
    return page + "</body></html>\n";
}

// Highlights go in as they are, so they must be GBK already. Without the marker the page lacks the
// line about the number of results.
std::string sentence_page(const std::vector<std::string>& highlights, bool with_marker) {
    std::string page = "<html><body>\n";
    if (with_marker)
        page += "<p>" + gbk("百度为您找到相关结果约100个") + "</p>\n";
    for (const std::string& highlight : highlights)
        page += "<div class=\"result\"><em>" + highlight + "</em>" + gbk("的摘要") + "</div>\n";
    return page + "</body></html>\n";
}

// The query is inserted unconverted between GBK pieces, so the caller passes it in the page's
// encoding.
std::string no_results_page(const std::string& query) {
    return "<html><body><div class=\"nors\"><p>" + gbk("很抱歉，没有找到与") + "<span>" + gbk("“") +
           "</span><em>" + query + "</em><span>" + gbk("”") + "</span>" + gbk("相关的网页。") +
           "</p></div></body></html>\n";
}

std::string verification_page() {
    return "<html><body><div class=\"tip\">" + gbk("您的访问出错了") +
           gbk("<br>请输入以下验证码，即可恢复使用。</div>") +
           "<img src=\"/captcha.jpg\"></body></html>";
}

std::string chinese_bytes(std::size_t count) {
    static const std::string phrase = gbk("原创文章内容测试");
    std::string text;
    // Each character of the phrase is two bytes in GBK, so steps of two from an even offset copy
    // whole characters. The phrase has 16 bytes: a count of 20 gives it once plus its first two
    // characters, and an odd count such as 5 gives 4 bytes.
    while (text.size() + 2 <= count)
        text += phrase.substr(text.size() % phrase.size(), 2);
    return text;
}

} // namespace engine_pages

namespace {

// Every byte but the unreserved ones as %XX, so that a whole target fits in one parameter.
std::string percent_encode(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    // The byte must be unsigned: a negative char would index before the digits. As an example, /
    // is 0x2F, so the shifts pick 2 and F and give %2F.
    for (const unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

// The server's port is shared by its connections, so the client's port is needed to tell them
// apart. A client socket in this same process has the two ports the other way round and does not
// match. Files and listening sockets fail one of the calls and are passed over.
bool is_connection_of(int fd, const httplib::Request& request) {
    sockaddr_in local{};
    sockaddr_in peer{};
    socklen_t local_size = sizeof local;
    socklen_t peer_size = sizeof peer;
    return getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_size) == 0 &&
           getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_size) == 0 &&
           local.sin_family == AF_INET && peer.sin_family == AF_INET &&
           ntohs(local.sin_port) == request.local_port &&
           ntohs(peer.sin_port) == request.remote_port;
}

// cpp-httplib writes the status line before any content provider runs, so a handler cannot
// leave a request unanswered. Instead the connection's socket is swapped for /dev/null: dup2
// closes the socket atomically while the descriptor number stays taken, the client sees the
// connection end without a byte, and the library's answer then fails on a non-socket (ENOTSOCK,
// no SIGPIPE) and it closes the descriptor as usual. False when the socket was not found.
bool drop_connection(const httplib::Request& request) {
    std::error_code error;
    // With the error code argument, a directory that cannot be opened yields no entries instead of
    // an exception, and the result is false.
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string name = entry.path().filename().string();
        // std::stoi would throw on a name without digits.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const int fd = std::stoi(name);
        if (!is_connection_of(fd, request))
            continue;
        const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
        if (null_fd < 0)
            return false;
        const bool swapped = dup2(null_fd, fd) == fd;
        // The copy made by dup2 stays open under the old number, so this extra descriptor is no
        // longer needed.
        close(null_fd);
        return swapped;
    }
    return false;
}

// Every answer of the engine ends its connection. libcurl sends a request once more, or not, when
// a reused connection ends without a byte, so only a fresh connection per query makes a dropped
// query one query that the client sees unanswered.
void end_connection(httplib::Response& response) {
    response.set_header("Connection", "close");
}

} // namespace

// The handlers keep `this` and share the object's state with the test's thread, so each one that
// touches that state takes mutex_ or calls a method that does.
FakeSearchEngine::FakeSearchEngine() {
    server_.http().Get("/s", [this](const httplib::Request& request, httplib::Response& response) {
        answer_search(request, response);
    });
    server_.http().Get("/", [this](const httplib::Request& request, httplib::Response& response) {
        answer_home(request, response);
    });
    // The verification host's page holds no captcha marker: only the engine's own page does.
    server_.http().Get("/verify", [](const httplib::Request&, httplib::Response& response) {
        end_connection(response);
        response.set_content("<html><body>verify</body></html>", "text/html");
    });
    server_.http().Get("/solved", [this](const httplib::Request&, httplib::Response& response) {
        // recover locks mutex_ itself; holding the lock here as well would deadlock.
        recover();
        end_connection(response);
        response.set_content("ok", "text/plain");
    });
    server_.http().Get(R"(/link/(\d+))",
                       [this](const httplib::Request& request, httplib::Response& response) {
                           end_connection(response);
                           std::lock_guard lock(mutex_);
                           const std::size_t index = std::stoul(request.matches[1]);
                           // The number in the path is the position that redirect_link gave the
                           // target; a number it has not handed out gets 404.
                           if (index >= redirect_targets_.size()) {
                               response.status = 404;
                               return;
                           }
                           response.status = 302;
                           response.set_header("Location", redirect_targets_[index]);
                       });
}

void FakeSearchEngine::start() {
    server_.start();
}

std::string FakeSearchEngine::address() const {
    return server_.url("");
}

void FakeSearchEngine::answer_index(const std::string& url, std::string page) {
    std::lock_guard lock(mutex_);
    index_pages_[url] = std::move(page);
}

void FakeSearchEngine::answer_index_default(std::string page) {
    std::lock_guard lock(mutex_);
    index_default_ = std::move(page);
}

void FakeSearchEngine::answer_piece(const std::string& piece, std::string page) {
    std::lock_guard lock(mutex_);
    piece_pages_[piece] = std::move(page);
}

void FakeSearchEngine::answer_piece_default(std::string page) {
    std::lock_guard lock(mutex_);
    piece_default_ = std::move(page);
}

std::string FakeSearchEngine::redirect_link(const std::string& target) {
    std::lock_guard lock(mutex_);
    redirect_targets_.push_back(target);
    // The index is taken after the push under the same lock, so the first link is /link/0 and two
    // callers cannot get the same number.
    return server_.url("/link/" + std::to_string(redirect_targets_.size() - 1));
}

std::vector<std::string> FakeSearchEngine::index_queries() const {
    std::lock_guard lock(mutex_);
    return index_queries_;
}

std::vector<std::string> FakeSearchEngine::piece_queries() const {
    std::lock_guard lock(mutex_);
    return piece_queries_;
}

std::size_t FakeSearchEngine::query_count() const {
    std::lock_guard lock(mutex_);
    // One lock covers both sizes, so the sum belongs to a single moment. Queries that got a
    // verification or a failure count too.
    return index_queries_.size() + piece_queries_.size();
}

// Counts normal answers, not queries: with 2, two normal answers go out and the next query meets
// the verification, while failures in between leave the count alone. With 0 it starts at once.
void FakeSearchEngine::verify_after(std::size_t queries, VerificationStyle style) {
    std::lock_guard lock(mutex_);
    episode_armed_ = true;
    normal_before_verification_ = queries;
    episode_style_ = style;
}

// The query gets the verification page, whatever style verify_after chose, until end_verification
// empties the set.
void FakeSearchEngine::verify_query(const std::string& query) {
    std::lock_guard lock(mutex_);
    verified_queries_.insert(query);
}

// With 2, two verification answers go out and the next query that would get a third ends the whole
// verification and is treated normally. Answers given since the last recovery count even when they
// came before this call.
void FakeSearchEngine::recover_after_answers(std::size_t answers) {
    std::lock_guard lock(mutex_);
    recover_after_set_ = true;
    recover_after_ = answers;
}

void FakeSearchEngine::recover() {
    std::lock_guard lock(mutex_);
    end_verification();
}

std::size_t FakeSearchEngine::verification_answers() const {
    std::lock_guard lock(mutex_);
    return verification_answers_;
}

std::string FakeSearchEngine::verification_url() const {
    return "http://localhost:" + std::to_string(server_.port()) + "/verify";
}

std::string FakeSearchEngine::solved_url() const {
    return server_.url("/solved");
}

void FakeSearchEngine::issue_session_cookies() {
    std::lock_guard lock(mutex_);
    issue_sessions_ = true;
}

std::size_t FakeSearchEngine::home_visits() const {
    std::lock_guard lock(mutex_);
    return home_visits_;
}

std::vector<std::string> FakeSearchEngine::query_cookies() const {
    std::lock_guard lock(mutex_);
    return query_cookies_;
}

std::vector<std::chrono::steady_clock::time_point> FakeSearchEngine::query_times() const {
    std::lock_guard lock(mutex_);
    return query_times_;
}

// A limit of 0 queries switches the rule off.
void FakeSearchEngine::verify_per_cookie(std::size_t queries, std::chrono::milliseconds window) {
    std::lock_guard lock(mutex_);
    per_cookie_queries_ = queries;
    per_cookie_window_ = window;
}

// Only a value this engine set counts: a cookie made up elsewhere is no session of it.
std::string FakeSearchEngine::session_of(const httplib::Request& request,
                                         httplib::Response& response) {
    const std::string cookies = request.get_header_value("Cookie");
    // Goes from the newest session to the oldest, so when a request carries several issued values
    // the latest one counts.
    for (std::size_t n = sessions_issued_; n >= 1; --n) {
        const std::string value = "BAIDUID=" + std::to_string(n);
        for (std::size_t at = cookies.find(value); at != std::string::npos;
             at = cookies.find(value, at + 1)) {
            const std::size_t end = at + value.size();
            // The value must stand alone between separators: BAIDUID=1 must not be found inside
            // BAIDUID=12, nor as the tail of a longer cookie name.
            if ((at == 0 || cookies[at - 1] == ' ' || cookies[at - 1] == ';') &&
                (end == cookies.size() || cookies[end] == ';'))
                return value;
        }
    }
    if (!issue_sessions_)
        return {};
    const std::string value = "BAIDUID=" + std::to_string(++sessions_issued_);
    response.set_header("Set-Cookie", value + "; Path=/; Max-Age=86400");
    // The new value goes to the client but is not returned, since this request came without it; it
    // counts from the request that sends it back.
    return {};
}

bool FakeSearchEngine::over_cookie_rule(const std::string& cookie,
                                        std::chrono::steady_clock::time_point now) {
    if (per_cookie_queries_ == 0)
        return false;
    // Requests without a known session share the entry of the empty cookie, so the limit applies
    // to them together.
    auto& answers = cookie_answers_[cookie];
    // Times that have left the window go first, then the rest are counted. With 3 queries per 1000
    // ms and answers at 0, 100 and 200, a query at 900 is over the limit; at 1000 the first one
    // drops out and the query passes.
    std::erase_if(answers, [&](auto at) { return now - at >= per_cookie_window_; });
    return answers.size() >= per_cookie_queries_;
}

void FakeSearchEngine::answer_home(const httplib::Request& request, httplib::Response& response) {
    {
        std::lock_guard lock(mutex_);
        ++home_visits_;
        // Called for its effect on the response: a visit without a known session gets a cookie
        // here if sessions are being issued.
        session_of(request, response);
    }
    end_connection(response);
    response.set_content("<html><body>" + engine_pages::gbk("百度一下") + "</body></html>",
                         "text/html; charset=gbk");
}

void FakeSearchEngine::fail_query(const std::string& query, QueryFailure how, std::size_t times) {
    std::lock_guard lock(mutex_);
    // Replaces what was set earlier for this query, including failures not yet used.
    failing_queries_[query] = Failing{how, times};
}

void FakeSearchEngine::fail_next(std::size_t count, QueryFailure how) {
    std::lock_guard lock(mutex_);
    failing_next_ = Failing{how, count};
}

// Ends both kinds of verification, by count and by query, and drops the recovery limit, so a later
// episode has to set it again. verification_answers_ stays, being a total.
void FakeSearchEngine::end_verification() {
    episode_armed_ = false;
    verified_queries_.clear();
    recover_after_set_ = false;
    answers_since_recovery_ = 0;
}

// Verification goes before failure, and failure before a normal answer. `failing` is set to an
// entry when the result is a failure; the verification path leaves it untouched.
FakeSearchEngine::Answer FakeSearchEngine::choose_answer(const std::string& query,
                                                         Failing*& failing) {
    const bool verified = verified_queries_.count(query) != 0;
    bool verifying = verified || (episode_armed_ && normal_before_verification_ == 0);
    // Checked before this answer is counted, so a limit of 0 ends the verification at the first
    // query that would meet it.
    if (verifying && recover_after_set_ && answers_since_recovery_ >= recover_after_) {
        end_verification();
        verifying = false;
    }
    if (verifying) {
        ++answers_since_recovery_;
        ++verification_answers_;
        return verified || episode_style_ == VerificationStyle::page
                   ? Answer::verification_page
                   : Answer::verification_redirect;
    }
    const auto found = failing_queries_.find(query);
    // The failures for the next queries are used up first, and a query's own failures keep their
    // count meanwhile.
    failing = failing_next_.times > 0                                      ? &failing_next_
              : found != failing_queries_.end() && found->second.times > 0 ? &found->second
                                                                           : nullptr;
    if (failing != nullptr) {
        --failing->times;
        return Answer::failure;
    }
    if (episode_armed_)
        --normal_before_verification_;
    return Answer::normal;
}

void FakeSearchEngine::answer_failure(QueryFailure how, const httplib::Request& request,
                                      httplib::Response& response) {
    switch (how) {
    case QueryFailure::status:
        response.status = 500;
        // The body is a well-formed results page, so the status alone shows that the query failed.
        response.set_content(engine_pages::results_page({}), "text/html; charset=gbk");
        return;
    case QueryFailure::empty:
        response.set_content("", "text/html; charset=gbk");
        return;
    case QueryFailure::drop:
        if (!drop_connection(request))
            response.status = 503; // the socket was not found: still no page
        return;
    }
}

void FakeSearchEngine::answer_search(const httplib::Request& request, httplib::Response& response) {
    const std::string query = request.get_param_value("wd");
    // The rn parameter separates the two kinds of query: 100 marks a sentence query, and anything
    // else counts as an index query.
    const bool sentence = request.get_param_value("rn") == "100";
    std::string page;
    QueryFailure failure = QueryFailure::status;
    Answer answer = Answer::normal;
    {
        // One lock spans the decision and the records, so entry i of the cookies and entry i of
        // the times belong to the same query.
        std::lock_guard lock(mutex_);
        const auto now = std::chrono::steady_clock::now();
        const std::string cookie = session_of(request, response);
        query_cookies_.push_back(cookie);
        query_times_.push_back(now);
        Failing* failing = nullptr;
        const bool over_rule = over_cookie_rule(cookie, now);
        if (over_rule)
            ++verification_answers_;
        // A query over the cookie limit skips choose_answer, so it uses up neither a scripted
        // failure nor the countdown to a verification.
        answer = over_rule ? Answer::verification_page : choose_answer(query, failing);
        if (answer == Answer::normal && per_cookie_queries_ > 0)
            cookie_answers_[cookie].push_back(now);
        if (answer == Answer::failure)
            failure = failing->how;
        auto& queries = sentence ? piece_queries_ : index_queries_;
        queries.push_back(query);
        const auto& pages = sentence ? piece_pages_ : index_pages_;
        const auto found = pages.find(query);
        page = found != pages.end() ? found->second : sentence ? piece_default_ : index_default_;
    }
    end_connection(response);
    switch (answer) {
    case Answer::normal:
        response.set_content(page, "text/html; charset=gbk");
        return;
    case Answer::verification_page:
        response.set_content(engine_pages::verification_page(), "text/html; charset=gbk");
        return;
    case Answer::verification_redirect:
        response.status = 302;
        response.set_header("Location",
                            verification_url() + "?from=" + percent_encode(request.target));
        return;
    case Answer::failure:
        answer_failure(failure, request, response);
        return;
    }
}
