// The search engine's replies classified before anything reads them, and the pauses of a query
// that met the verification page without a user.
#include "crawler/engine/engine_reply.h"

#include <gtest/gtest.h>

#include "crawler/engine/engine_queries.h"
#include "tests/servers/search_engine.h"

using namespace sitecrawler;

using namespace engine_pages;

TEST(ClassifyReply, OnlyAnEnginePageThatIsNoVerificationPageIsAnAnswer) {
    const EngineProfile profile = default_engine_profile();
    const Text results = results_page({});
    const Text sentence = sentence_page({});
    const Text verification = verification_page();
    const Text engine = "https://www.baidu.com/s?wd=%61";
    const Text verification_host = "https://WAPPASS.baidu.com/static/captcha?x=1";
    const struct {
        const char* name;
        QueryKind kind;
        EngineResponse response;
        Reply reply;
    } cases[] = {
        {"a results page", QueryKind::index, {200, engine, results}, Reply::answered},
        {"any engine page answers an index query",
         QueryKind::index,
         {200, engine, "<html>"},
         Reply::answered},
        {"a sentence page with the marker",
         QueryKind::sentence,
         {200, engine, sentence},
         Reply::answered},
        {"a sentence page without it", QueryKind::sentence, {200, engine, "<html>"}, Reply::failed},
        {"a sentence found nowhere",
         QueryKind::sentence,
         {200, engine, no_results_page("abc")},
         Reply::answered},
        {"an index query found nowhere",
         QueryKind::index,
         {200, engine, no_results_page("abc")},
         Reply::answered},
        {"the captcha marker", QueryKind::index, {200, engine, verification}, Reply::verification},
        {"the marker beats an error status",
         QueryKind::sentence,
         {403, engine, verification},
         Reply::verification},
        {"redirected to the verification host",
         QueryKind::index,
         {200, verification_host, results},
         Reply::verification},
        {"no response", QueryKind::index, {0, "", ""}, Reply::failed},
        {"an error status", QueryKind::index, {500, engine, results}, Reply::failed},
        {"no page text", QueryKind::index, {200, engine, ""}, Reply::failed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(classify_reply(profile, c.kind, c.response), c.reply) << c.name;
}

TEST(VerificationRetryDelay, DoublesUpToFifteenMinutes) {
    const int minute = 60000;
    const int cap = engine_setting::verification_retry_cap_ms;
    EXPECT_EQ(verification_retry_delay_ms(minute, 1), minute);
    EXPECT_EQ(verification_retry_delay_ms(minute, 2), 2 * minute);
    EXPECT_EQ(verification_retry_delay_ms(minute, 4), 8 * minute);
    EXPECT_EQ(verification_retry_delay_ms(minute, 5), cap);
    EXPECT_EQ(verification_retry_delay_ms(minute, 1000), cap);
    EXPECT_EQ(verification_retry_delay_ms(0, 1), 1);
}
