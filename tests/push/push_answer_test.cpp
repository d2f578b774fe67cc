// The engines' answers as read: every kind of refusal told apart, nothing unreadable guessed.
#include <gtest/gtest.h>

#include "crawler/push/push_answer.h"

using namespace sitecrawler;

namespace {

struct AnswerCase {
    bool answered;
    long status;
    const char* body;
    PushError error;
    long long taken;
};

TEST(PushAnswerTest, TheLinkSubmissionInterface) {
    const AnswerCase cases[] = {
        {true, 200, R"({"remain":4999,"success":1})", PushError::none, 1},
        {true, 200, R"({"remain":0,"success":2,"not_same_site":[],"not_valid":[]})",
         PushError::none, 2},
        {true, 401, R"({"error":401,"message":"token is not valid"})", PushError::bad_token, 0},
        {true, 400, R"({"error":400,"message":"site init fail"})", PushError::site_not_verified, 0},
        {true, 400, R"({"error":400,"message":"over quota"})", PushError::over_quota, 0},
        {true, 200, R"({"remain":10,"success":0,"not_same_site":["http://b.cn/"]})",
         PushError::not_site_urls, 0},
        {true, 400, R"({"error":400,"message":"empty content"})", PushError::rejected, 0},
        {true, 503, "busy", PushError::server_error, 0},
        {false, 0, "", PushError::no_answer, 0},
        {true, 200, "<html>ok</html>", PushError::unreadable_answer, 0},
        {true, 200, R"({"remain":"many","success":1})", PushError::none, 1},
        {true, 200, R"({"remain":1,"success":"all"})", PushError::unreadable_answer, 0},
        {true, 200, R"([1,2])", PushError::unreadable_answer, 0},
        {true, 200, R"({"success":1)", PushError::unreadable_answer, 0},
        {true, 302, "", PushError::unreadable_answer, 0},
    };
    for (const AnswerCase& c : cases) {
        const BatchAnswer answer = read_baidu_answer(c.answered, c.status, c.body);
        EXPECT_EQ(answer.error, c.error) << c.body;
        EXPECT_EQ(answer.taken, c.taken) << c.body;
    }
}

TEST(PushAnswerTest, TheAnswerTellsTheQuotaAndTheURLsRefused) {
    const BatchAnswer answer = read_baidu_answer(
        true, 200,
        R"({"remain":7,"success":1,"not_same_site":["http://b.cn/"],"not_valid":["x",3]})");
    EXPECT_EQ(answer.remain, 7);
    EXPECT_EQ(answer.refused, (TextList{"http://b.cn/", "x"}));
    const BatchAnswer refused =
        read_baidu_answer(true, 400, R"({"error":400,"message":"over quota\nand more"})");
    EXPECT_EQ(refused.engine_code, 400);
    EXPECT_EQ(refused.engine_message, "over quotaand more");
}

TEST(PushAnswerTest, IndexNow) {
    const AnswerCase cases[] = {
        {true, 200, "", PushError::none, 3},
        {true, 202, "", PushError::none, 3},
        {true, 400, "", PushError::rejected, 0},
        {true, 403, "", PushError::bad_token, 0},
        {true, 422, "", PushError::not_site_urls, 0},
        {true, 429, "", PushError::over_quota, 0},
        {true, 500, "", PushError::server_error, 0},
        {false, 0, "", PushError::no_answer, 0},
        {true, 301, "", PushError::unreadable_answer, 0},
    };
    for (const AnswerCase& c : cases) {
        const BatchAnswer answer = read_indexnow_answer(c.answered, c.status, 3);
        EXPECT_EQ(answer.error, c.error) << c.status;
        EXPECT_EQ(answer.taken, c.taken) << c.status;
    }
}

} // namespace
