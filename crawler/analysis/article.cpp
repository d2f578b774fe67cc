/*
 * Turns a page into a title, plain article text and a word count, and on request has the search
 * engine estimate how original the text is. The page goes through block search, trimming of Latin
 * blocks and HTML stripping; if no text remains, a fixed placeholder takes its place.
 * article_of_page compares against that same placeholder to recognise a page without an article,
 * so both must keep using article_failed_text. A refusal shows as empty content and returns before
 * any engine query is made.
 */
#include "crawler/analysis/article.h"

#include "common/net/http.h"
#include "common/text/charset.h"
#include "common/text/html_text.h"
#include "common/text/regex.h"
#include "crawler/analysis/originality.h"

namespace sitecrawler {

namespace {
// An article block holds at least this many Chinese characters and a full stop.
constexpr int min_chinese_characters = 31;

int count_matches(const Text& pattern, const Text& text) {
    Regex matches;
    matches.regex_create(pattern, text);
    return matches.regex_match_count();
}

int count_chinese(const Text& text) {
    return count_matches("[\\u4e00-\\u9fa5]", text);
}

// Both tests must hold: with a full stop, 31 Chinese characters pass and 30 do not. The full stop
// is a GBK literal because the page text is GBK.
bool is_article_block(const Text& block) {
    static const Text full_stop = "。"_gbk;
    return block.find(full_stop) != Text::npos && count_chinese(block) >= min_chinese_characters;
}

// The page text after the div tag found at `position`, up to the next "</div>".
Text block_after_tag(const Text& page, const Text& tag, int position) {
    // The position is trusted only when the tag's text really stands there. Otherwise, including
    // the caller's initial -1, the first occurrence of the tag in the page is used.
    std::size_t start = Text::npos;
    if (position >= 0 && page.compare(position, tag.size(), tag) == 0)
        start = position + tag.size();
    else if (auto found = page.find(tag); found != Text::npos)
        start = found + tag.size();
    if (start == Text::npos)
        return {};
    // The nearest closing div tag ends the block, so the closing tag of a nested div ends the
    // outer block too. Without one the result is empty, which is_article_block rejects.
    const std::size_t end = page.find("</div>", start);
    return end == Text::npos ? Text() : page.substr(start, end - start);
}

// The first div block, in page order, that reads as an article; empty when none does.
Text find_article_block(const Text& page) {
    Regex tags;
    tags.regex_create(R"(<div.*?=".*?">)", page);
    for (int i = 1; i <= tags.regex_match_count(); ++i) {
        int position = -1;
        const Text tag = tags.regex_match_text(i, true, &position);
        Text block = block_after_tag(page, tag, position);
        if (is_article_block(block))
            return block;
    }
    return {};
}

// A block whose paragraphs hold more Latin letters than Chinese characters keeps only its
// paragraphs: what follows the last "</P>" (scripts, share links, navigation) is dropped.
Text rework_latin_block(const Text& block) {
    const std::size_t last = block.rfind("</P>");
    if (last == Text::npos)
        return block;
    Text paragraphs = block.substr(0, last);
    // On a tie the whole block is kept. The count covers only the text before the last closing
    // paragraph tag, so letters in trailing scripts do not sway it.
    if (count_chinese(paragraphs) < count_matches("[a-z]", paragraphs))
        return paragraphs + "</P>";
    return block;
}

// Empties the content alone. The title and zishu stay as computed, so a caller has to look at
// content to tell a refusal.
void refuse_article(ArticleResult& result) {
    result.content.clear();
}
} // namespace

Text article_failed_text() {
    static const Text failed = "获取失败或文章太短"_gbk;
    return failed;
}

Text keep_non_ascii(const Text& text, bool drop_whitespace) {
    Regex characters;
    // Control characters below 0x20, such as tabs and line breaks, lie outside the excluded range
    // and are kept here; that is why dropping white space needs the second pass.
    characters.regex_create("[^\\x20-\\x7f]", text);
    Text kept;
    for (int i = 1; i <= characters.regex_match_count(); ++i)
        kept += characters.regex_match_text(i);
    if (!drop_whitespace)
        return kept;
    Regex spaces;
    spaces.regex_create("\\s", kept);
    return spaces.regex_match_count() == 0 ? kept : spaces.regex_replace(kept, "");
}

Text page_title(const Text& page) {
    Regex headings;
    headings.regex_create("<h1.*?>(.*?)</h1>", page);
    // With no h1 or with several, none can be taken as the page's heading, so the title element
    // decides.
    Text title = headings.regex_match_count() == 1 ? headings.regex_submatch(1, 1)
                                                   : text_between(page, "<title>", "</title>");
    return keep_non_ascii(trim_spaces(title), false);
}

Text article_body_from_page(const Text& page) {
    Text block = rework_latin_block(find_article_block(page));
    Text text = trim_spaces(html_to_text(block));
    return text.empty() ? article_failed_text() : text;
}

Text word_count_text(std::size_t bytes) {
    // A double-byte GBK character counts as one word and an ASCII byte as half. The integer
    // division loses the half, which the odd case adds back as text.
    Text count = std::to_string(bytes / 2);
    return bytes % 2 == 0 ? count : count + ".5";
}

ArticleResult fetch_article(AnalysisQueries& session, const Text& url, long long min_words,
                            bool check_length, bool check_originality) {
    return article_of_page(session, fetch_text(url), min_words, check_length, check_originality);
}

ArticleResult article_of_page(AnalysisQueries& session, const Text& page, long long min_words,
                              bool check_length, bool check_originality) {
    ArticleResult result;
    result.title = page_title(page);
    result.content = article_body_from_page(page);
    result.zishu = word_count_text(result.content.size());
    if (check_length && whole_words(result.content) < min_words) {
        refuse_article(result);
        return result;
    }
    // Without the length check this is what keeps the placeholder from being returned, or
    // searched, as if it were an article.
    if (result.content.empty() || result.content == article_failed_text()) {
        refuse_article(result);
        return result;
    }
    if (check_originality) {
        const Originality estimate = estimate_originality(session, result.content);
        result.yuanchuangdu = estimate.yuanchuangdu;
        result.piaohong = estimate.piaohong;
    }
    return result;
}

} // namespace sitecrawler
