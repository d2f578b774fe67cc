#pragma once
// Article extraction: the page's title, its article block as plain text, the word count and, when
// asked, the originality estimate.
#include <optional>

#include "crawler/analysis/analysis_queries.h"

namespace sitecrawler {

struct ArticleResult {
    Text title;
    Text content; // empty: no article accepted
    Text zishu;   // word count: half the GBK byte length ("50.5")
    // With the originality estimate; empty when it was not asked for or no piece got an answer.
    std::optional<Text> yuanchuangdu;
    std::optional<Text> piaohong;
};

// What article_body_from_page gives when the page holds no article.
Text article_failed_text(); // "获取失败或文章太短"

// The characters of `text` outside 0x20-0x7F; with `drop_whitespace`, white space dropped too.
Text keep_non_ascii(const Text& text, bool drop_whitespace);

// A page's title: its only <h1>, else its <title>; trimmed, ASCII dropped.
Text page_title(const Text& page);

// The article of a page as plain text, or article_failed_text().
Text article_body_from_page(const Text& page);

// Half of `bytes` as decimal text: 101 gives "50.5", 600 gives "300".
Text word_count_text(std::size_t bytes);

// The title and the article come from one GET of the page.
ArticleResult fetch_article(AnalysisQueries& session, const Text& url, long long min_words,
                            bool check_length, bool check_originality);
// The same of a page fetched already (GBK text; empty when the GET failed).
ArticleResult article_of_page(AnalysisQueries& session, const Text& page, long long min_words,
                              bool check_length, bool check_originality);

} // namespace sitecrawler
