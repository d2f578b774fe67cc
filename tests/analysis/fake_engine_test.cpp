// The fake search engine's verification episodes and failing queries, seen through the request
// layer as the analysis sees them.
#include <gtest/gtest.h>

#include "common/net/cookie_jar.h"
#include "common/net/http.h"
#include "crawler/crawl/run_settings.h"
#include "crawler/engine/search_query.h"
#include "tests/servers/search_engine.h"

using namespace sitecrawler;
using namespace engine_pages;

namespace {

struct Reply {
    int status = 0; // 0: no answer at all
    Bytes body;
    Text location;
};

Reply get(const std::string& url, bool follow = true) {
    Reply reply;
    const PageReply page = fetch_text(PageRequest{.url = url, .no_auto_redirect = !follow});
    reply.body = page.body;
    reply.location = page.location;
    const Text& headers = page.headers;
    if (headers.starts_with("HTTP/1.1 ") && headers.size() >= 12)
        reply.status = std::stoi(headers.substr(9, 3));
    return reply;
}

class FakeEngineTest : public ::testing::Test {
protected:
    void SetUp() override { engine.start(); }

    std::string index_query(const std::string& url) const {
        return engine.address() + "/s?wd=" + url_percent_encode(url);
    }
    std::string piece_query(const std::string& piece) const {
        return engine.address() + "/s?wd=" + url_percent_encode(piece) + "&rn=100&lm=0";
    }

    FakeSearchEngine engine;
};

TEST_F(FakeEngineTest, FailingQueriesFailAsToldThenGetTheirPage) {
    const struct {
        const char* name;
        QueryFailure how;
        int status;
        Bytes body;
    } cases[] = {
        {"status", QueryFailure::status, 500, results_page({})},
        {"empty", QueryFailure::empty, 200, ""},
        {"drop", QueryFailure::drop, 0, ""},
    };
    const std::string piece = gbk("原创文章");
    engine.answer_index_default("index page");
    engine.answer_piece(piece, "piece page");
    for (const auto& c : cases) {
        const std::string name = c.name;
        const std::size_t queries = engine.query_count();
        engine.fail_query(piece, c.how, 2);
        for (int i = 0; i < 2; ++i) {
            const Reply failed = get(piece_query(piece));
            EXPECT_EQ(failed.status, c.status) << name;
            EXPECT_EQ(failed.body, c.body) << name;
            EXPECT_EQ(get(index_query("http://other.example/")).body, "index page") << name;
        }
        EXPECT_EQ(get(piece_query(piece)).body, "piece page") << name;

        engine.fail_next(1, c.how);
        EXPECT_EQ(get(index_query("http://a.example/")).status, c.status) << name;
        EXPECT_EQ(get(index_query("http://a.example/")).body, "index page") << name;
        // Each request one query: a drop is not sent again behind the test's back.
        EXPECT_EQ(engine.query_count(), queries + 7) << name;
    }
}

TEST_F(FakeEngineTest, VerificationEpisodesEndByEachRecovery) {
    enum class Recovery { after_answers, solved_page, call };
    const struct {
        const char* name;
        VerificationStyle style;
        Recovery recovery;
    } cases[] = {
        {"page, after two answers", VerificationStyle::page, Recovery::after_answers},
        {"redirect, solved page", VerificationStyle::redirect, Recovery::solved_page},
        {"page, recover()", VerificationStyle::page, Recovery::call},
    };
    engine.answer_index("a", "normal page");
    for (const auto& c : cases) {
        const std::string name = c.name;
        const std::size_t answers = engine.verification_answers();
        engine.verify_after(1, c.style);
        if (c.recovery == Recovery::after_answers)
            engine.recover_after_answers(2);
        EXPECT_EQ(get(index_query("a")).body, "normal page") << name;
        if (c.style == VerificationStyle::page) {
            for (int i = 0; i < 2; ++i) {
                const Reply reply = get(index_query("a"));
                EXPECT_EQ(reply.status, 200) << name;
                EXPECT_EQ(reply.body, verification_page()) << name;
            }
        } else {
            const Reply moved = get(index_query("a"), false);
            EXPECT_EQ(moved.status, 302) << name;
            // The target as sent was "/s?wd=%61".
            EXPECT_EQ(moved.location, engine.verification_url() + "?from=%2Fs%3Fwd%3D%2561")
                << name;
            const Reply followed = get(index_query("a"));
            EXPECT_EQ(followed.status, 200) << name;
            EXPECT_FALSE(followed.body.empty()) << name;
            EXPECT_EQ(followed.body.find(default_engine_profile().captcha_marker), Bytes::npos)
                << name;
        }
        EXPECT_EQ(engine.verification_answers(), answers + 2) << name;
        if (c.recovery == Recovery::solved_page) {
            EXPECT_EQ(get(engine.solved_url()).body, "ok") << name;
        }
        if (c.recovery == Recovery::call)
            engine.recover();
        EXPECT_EQ(get(index_query("a")).body, "normal page") << name;
        EXPECT_EQ(engine.verification_answers(), answers + 2) << name;
    }
    EXPECT_EQ(engine.query_count(), 12u);
    EXPECT_EQ(engine.verification_url(),
              "http://localhost:" + std::to_string(engine.server().port()) + "/verify");
}

TEST_F(FakeEngineTest, AVerifiedQueryGetsTheVerificationPageUntilRecovery) {
    const std::string piece = gbk("原创文章");
    engine.answer_piece_default("piece page");
    engine.verify_query(piece);
    EXPECT_EQ(get(piece_query(piece)).body, verification_page());
    EXPECT_EQ(get(piece_query(piece)).body, verification_page());
    EXPECT_EQ(get(piece_query(gbk("别的"))).body, "piece page");
    engine.recover();
    EXPECT_EQ(get(piece_query(piece)).body, "piece page");
    EXPECT_EQ(engine.verification_answers(), 2u);
}

} // namespace

namespace {
// One visitor is a cookie the engine set: after two answered queries within the hour it gets the
// verification page; another session, its own jar, is answered. A cookie made up elsewhere is
// no session of the engine's.
TEST(FakeEngineSessions, VerificationComesAfterNQueriesOfOneCookieWithinTheWindow) {
    FakeSearchEngine engine;
    engine.start();
    engine.answer_index_default(results_page({}));
    engine.issue_session_cookies();
    engine.verify_per_cookie(2, std::chrono::hours(1));
    auto ask = [&](CookieJar& jar, const Text& cookies = {}) {
        return fetch_text(PageRequest{.url = engine.address() + "/s?wd=a",
                                      .cookies = cookies,
                                      .cookie_jar = &jar})
            .body;
    };
    CookieJar first;
    fetch_text(PageRequest{.url = engine.address() + "/", .cookie_jar = &first});
    EXPECT_EQ(ask(first), results_page({}));
    EXPECT_EQ(ask(first), results_page({}));
    EXPECT_EQ(ask(first), verification_page());
    CookieJar second;
    EXPECT_EQ(ask(second, "BAIDUID=99"), results_page({})); // unknown: a visitor without one
    EXPECT_EQ(ask(second), results_page({}));               // BAIDUID=2, set by the last answer
    EXPECT_EQ(engine.home_visits(), 1u);
    EXPECT_EQ(engine.query_cookies(),
              (std::vector<std::string>{"BAIDUID=1", "BAIDUID=1", "BAIDUID=1", "", "BAIDUID=2"}));
}
} // namespace
