/*
 * Builds pages in memory, plants faults in them and compares the exact text that Diagnoser gives.
 * A Diagnoser remembers indexable pages, so the order of the diagnose calls matters: an original
 * has to be diagnosed before its copy, and tests that reuse one address take a new Diagnoser for
 * each case. The pages start from a faultless one made by indexable(), which keeps a planted fault
 * the only reason for a diagnosis. Texts are compared in UTF-8, while the pages and diagnoses hold
 * GBK.
 */
#include "crawler/crawl/diagnosis.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/text/charset.h"
#include "common/text/simhash.h"

using namespace sitecrawler;

namespace {
const std::string site = "http://t.localhost";

Text address(const std::string& path) {
    return site + path;
}

// A page that can be indexed: its own text, title and fingerprints.
DiagnosisInput indexable(const std::string& path) {
    // The values set below stay inside the default limits, with 300 words against a least of 100,
    // depth 1 against 5 and 100 ms against 3000, so a test needs to change only the field it is
    // about.
    DiagnosisInput page;
    page.url = address(path);
    page.answered = true;
    page.status = 200;
    page.final_url = page.url;
    page.has_text = true;
    Text text;
    // The path stands in all 40 sentences, which gives pages of different paths different hashes
    // and simhashes more than three bits apart. Without it the pages of one run would be diagnosed
    // as copies of the first.
    for (int i = 0; i < 40; ++i)
        text += "本页"_gbk + path + "讲的是第"_gbk + std::to_string(i) + "件事。"_gbk;
    // A Chinese character takes two bytes in GBK, so half the size is roughly the character count.
    // Digits and the path take one byte each, but the result only has to be well above the 20
    // characters under which a page reads as missing.
    page.text_characters = text.size() / 2;
    page.text_hash = text_hash(text);
    page.simhash = text_simhash(text);
    // The path makes the title unique too, or the second page of a run would get the duplicate
    // title diagnosis.
    page.title = "标题"_gbk + path;
    page.word_count = 300;
    page.depth = 1;
    page.response_ms = 100;
    return page;
}

// A hop holds the status and the address it leads to, so the last address is the final URL that
// the tests set beside it. The three entries are the 3 in 跳转（3次）.
std::vector<RedirectHop> three_hops() {
    return {{301, address("/hop1")}, {302, address("/hop2")}, {301, address("/final")}};
}

std::string diagnose_utf8(Diagnoser& diagnoser, const DiagnosisInput& page) {
    return gbk_to_utf8(diagnoser.diagnose(page));
}

// One table row: plant changes a faultless page made for path, and diagnosis is the expected text
// in UTF-8.
struct Planted {
    std::string path;
    std::function<void(DiagnosisInput&)> plant;
    std::string diagnosis;
};
} // namespace

// One run in table order, every diagnosis planted once: each row's text exact.
TEST(DiagnosisTest, EachPlantedPageGetsItsText) {
    // Kept outside the table so that later rows can copy its fingerprints and title. indexable()
    // gives the same values for the same path, so it equals the page of the first row.
    const DiagnosisInput original = indexable("/original");
    const std::vector<Planted> pages = {
        {"/original", [](DiagnosisInput&) {}, "可收录"},
        {"/down", [](DiagnosisInput& p) { p.answered = false; }, "无法访问"},
        {"/gone", [](DiagnosisInput& p) { p.status = 404; }, "错误页面（404）"},
        {"/broken", [](DiagnosisInput& p) { p.status = 503; }, "错误页面（503）"},
        {"/moved",
         [](DiagnosisInput& p) {
             p.status = 301;
             p.hops = three_hops();
             p.final_url = address("/final");
         },
         "跳转（3次）到：http://t.localhost/final"},
        {"/loop",
         [](DiagnosisInput& p) {
             p.status = 302;
             // The second hop leads back to the page's own address. The hops alone would read as a
             // redirect, but the loop flag is judged first.
             p.hops = {{302, address("/loop2")}, {302, address("/loop")}};
             p.redirect_loop = true;
         },
         "跳转循环"},
        {"/meta", [](DiagnosisInput& p) { p.noindex_meta = true; }, "noindex（meta）"},
        {"/header", [](DiagnosisInput& p) { p.noindex_header = true; }, "noindex（X-Robots-Tag）"},
        {"/copy", [](DiagnosisInput& p) { p.canonical_url = address("/original"); },
         "规范链接指向：http://t.localhost/original"},
        {"/private", [](DiagnosisInput& p) { p.robots_disallowed = true; }, "robots.txt禁止抓取"},
        {"/app",
         [](DiagnosisInput& p) {
             p.has_text = false;
             p.has_scripts = true;
             // No characters is also under the limit of 20 for 疑似软404, so this row needs the
             // JavaScript check to come before that one.
             p.text_characters = 0;
         },
         "需要JavaScript"},
        {"/missing", [](DiagnosisInput& p) { p.missing_phrase = true; }, "疑似软404"},
        {"/same-text",
         [&](DiagnosisInput& p) {
             p.text_hash = original.text_hash;
             p.simhash = original.simhash;
         },
         "与http://t.localhost/original内容重复"},
        {"/same-title", [&](DiagnosisInput& p) { p.title = original.title; },
         "标题与http://t.localhost/original重复"},
        {"/thin", [](DiagnosisInput& p) { p.word_count = 42; }, "内容过少（42字）"},
        {"/orphan", [](DiagnosisInput& p) { p.orphan = true; }, "孤立页面（仅在sitemap中）"},
        {"/deep", [](DiagnosisInput& p) { p.depth = 6; }, "层级过深（6）"},
        {"/slow", [](DiagnosisInput& p) { p.response_ms = 3001; }, "响应慢（3001毫秒）"},
        {"/fine", [](DiagnosisInput& p) { p.depth = 5, p.response_ms = 3000; }, "可收录"},
    };
    // One Diagnoser serves the whole table, because the rows /same-text and /same-title need it to
    // remember /original from the first row.
    Diagnoser diagnoser({});
    for (const Planted& planted : pages) {
        DiagnosisInput page = indexable(planted.path);
        planted.plant(page);
        EXPECT_EQ(diagnose_utf8(diagnoser, page), planted.diagnosis) << planted.path;
    }
}

// A page with every fault at once says the first; without it, the next, down to 可收录.
TEST(DiagnosisTest, TheFirstThatAppliesInOrder) {
    const DiagnosisInput original = indexable("/original");
    DiagnosisInput page = indexable("/page");
    // A copy from before the faults, from which the text hash and title are restored later. The
    // simhash is not touched below, so the duplicate text is found by its hash alone.
    const DiagnosisInput own = page;
    page.answered = false;
    page.status = 404;
    page.hops = three_hops();
    page.redirect_loop = true;
    page.final_url = address("/final");
    page.noindex_meta = page.noindex_header = true;
    page.canonical_url = address("/original");
    page.robots_disallowed = true;
    page.has_text = false;
    page.has_scripts = true;
    page.missing_phrase = true;
    page.text_hash = original.text_hash;
    page.title = original.title;
    page.word_count = 10;
    page.orphan = true;
    page.depth = 9;
    page.response_ms = 5000;
    // Each step removes the fault that the step before reported, and the changes add up in page,
    // so the rows can't be reordered. final_url stays at /final after the hops are cleared and no
    // redirect is reported any more: the hops decide that, not a final URL that differs.
    const std::vector<std::pair<std::function<void()>, std::string>> steps = {
        {[] {}, "无法访问"},
        {[&] { page.answered = true; }, "错误页面（404）"},
        {[&] { page.status = 200; }, "跳转循环"},
        {[&] { page.redirect_loop = false; }, "跳转（3次）到：http://t.localhost/final"},
        {[&] { page.hops.clear(); }, "noindex（meta）"},
        {[&] { page.noindex_meta = false; }, "noindex（X-Robots-Tag）"},
        {[&] { page.noindex_header = false; }, "规范链接指向：http://t.localhost/original"},
        // Its own address written another way is no other page.
        {[&] { page.canonical_url = "HTTP://T.localhost:80/page"; }, "robots.txt禁止抓取"},
        {[&] { page.robots_disallowed = false; }, "需要JavaScript"},
        {[&] { page.has_text = true; }, "疑似软404"},
        {[&] { page.missing_phrase = false; }, "与http://t.localhost/original内容重复"},
        {[&] { page.text_hash = own.text_hash; }, "标题与http://t.localhost/original重复"},
        {[&] { page.title = own.title; }, "内容过少（10字）"},
        {[&] { page.word_count = 100; }, "孤立页面（仅在sitemap中）"},
        {[&] { page.orphan = false; }, "层级过深（9）"},
        {[&] { page.depth = 1; }, "响应慢（5000毫秒）"},
        {[&] { page.response_ms = 100; }, "可收录"},
    };
    for (const auto& [remove_fault, diagnosis] : steps) {
        remove_fault();
        // A new Diagnoser for each step keeps the page's earlier diagnoses from counting as
        // originals. The original goes first, so that the duplicate text and title steps have
        // something to match.
        Diagnoser diagnoser({});
        diagnoser.diagnose(original);
        EXPECT_EQ(diagnose_utf8(diagnoser, page), diagnosis);
    }
}

// Either an equal text hash or a simhash at most three bits away is enough for a copy. The last
// two cases are four bits away in two ways: with bits 0, 20, 40 and 60 no band of 16 stays equal,
// while 0b1111 changes only the lowest band and leaves three equal, so there the distance itself
// has to rule the page out.
TEST(DiagnosisTest, DuplicateByHashOrBySimhashWithinThreeBits) {
    const DiagnosisInput original = indexable("/original");
    struct Case {
        std::uint64_t hash;
        std::uint64_t simhash;
        bool duplicate;
    };
    const std::uint64_t other_hash = original.text_hash + 1;
    // Inverting all the bits gives a distance of 64, so the first case can match by the text hash
    // only.
    const std::uint64_t far_simhash = ~original.simhash;
    const std::vector<Case> cases = {
        {original.text_hash, far_simhash, true},
        {other_hash, original.simhash, true},
        // Three bits, one in each of three bands of 16.
        {other_hash, original.simhash ^ (1ULL | 1ULL << 20 | 1ULL << 40), true},
        {other_hash, original.simhash ^ 0b111ULL, true},
        {other_hash, original.simhash ^ (1ULL | 1ULL << 20 | 1ULL << 40 | 1ULL << 60), false},
        {other_hash, original.simhash ^ 0b1111ULL, false},
    };
    for (const Case& c : cases) {
        Diagnoser diagnoser({});
        diagnoser.diagnose(original);
        // The path differs from the original's, so the title is unique and only the fingerprints
        // set below can make this page a duplicate.
        DiagnosisInput page = indexable("/page");
        page.text_hash = c.hash;
        page.simhash = c.simhash;
        EXPECT_EQ(diagnose_utf8(diagnoser, page),
                  c.duplicate ? "与http://t.localhost/original内容重复" : "可收录")
            << std::hex << c.simhash;
    }
}

// Only a page that could be indexed so far is an original: the redirect, noindex, canonical and
// error pages before it carry the same text without making it a copy.
TEST(DiagnosisTest, OnlyIndexablePagesAreOriginals) {
    // One Diagnoser sees the four leading pages, the target and the copy. If it remembered one of
    // the leading pages, the target would be reported as a copy of it.
    Diagnoser diagnoser({});
    const DiagnosisInput target = indexable("/target");
    for (const auto& plant : std::vector<std::function<void(DiagnosisInput&)>>{
             [](DiagnosisInput& p) { p.hops = three_hops(); },
             [](DiagnosisInput& p) { p.noindex_meta = true; },
             [](DiagnosisInput& p) { p.canonical_url = address("/target"); },
             [](DiagnosisInput& p) { p.status = 404; }}) {
        // Takes over the target's text hash, simhash and title, so only the planted fault keeps
        // the page from becoming the original.
        DiagnosisInput leading = target;
        leading.url = address("/leading");
        plant(leading);
        EXPECT_NE(diagnose_utf8(diagnoser, leading), "可收录");
    }
    EXPECT_EQ(diagnose_utf8(diagnoser, target), "可收录");
    DiagnosisInput copy = target;
    copy.url = address("/copy");
    // The copy shares the title as well, but the text is compared first, so the content diagnosis
    // is given. It names /target, the first page that was remembered.
    EXPECT_EQ(diagnose_utf8(diagnoser, copy), "与http://t.localhost/target内容重复");
}

// The crawl matched the phrases (page_facts_test.cpp); a 200 page with one, or of under 20
// characters, reads as missing.
TEST(DiagnosisTest, SoftNotFoundByPhraseOrBySize) {
    struct Case {
        bool phrase;
        std::size_t characters;
        int status;
        std::string diagnosis;
    };
    const std::vector<Case> cases = {
        {true, 300, 200, "疑似软404"},
        {false, 19, 200, "疑似软404"},
        {false, 20, 200, "可收录"},
        {true, 300, 203, "可收录"}, // only a 200 page
    };
    for (const Case& c : cases) {
        // The page has the same address and text in all cases, so a Diagnoser kept between them
        // could take an earlier case for the original.
        Diagnoser diagnoser({});
        DiagnosisInput page = indexable("/page");
        page.missing_phrase = c.phrase;
        page.text_characters = c.characters;
        page.status = c.status;
        EXPECT_EQ(diagnose_utf8(diagnoser, page), c.diagnosis) << c.characters;
    }
}

// A picture or a document has no text to judge: only where it stands and how fast it came.
TEST(DiagnosisTest, NoTextChecksForOtherThanHtml) {
    Diagnoser diagnoser({});
    DiagnosisInput picture = indexable("/a.png");
    // With html false, the missing text, the 0 characters, the 0 words and the empty title below
    // are not held against the page. The fingerprints from indexable() stay, and the second
    // diagnosis still doesn't call the picture a copy of itself.
    picture.html = false;
    picture.has_text = false;
    picture.text_characters = 0;
    picture.word_count = 0;
    picture.title.clear();
    EXPECT_EQ(diagnose_utf8(diagnoser, picture), "可收录");
    picture.depth = 6;
    EXPECT_EQ(diagnose_utf8(diagnoser, picture), "层级过深（6）");
}

TEST(DiagnosisTest, TheSettingsDecideTheLimits) {
    // Fields that are not named here keep their defaults. The limits themselves are still allowed:
    // 400 words is enough, while depth 3 is over 2 and 501 ms is over 500.
    Diagnoser diagnoser(
        DiagnosisSettings{.deep_page_level = 2, .slow_page_ms = 500, .min_words = 400});
    EXPECT_EQ(diagnose_utf8(diagnoser, indexable("/b")), "内容过少（300字）");
    DiagnosisInput page = indexable("/c");
    page.word_count = 400;
    page.depth = 3;
    EXPECT_EQ(diagnose_utf8(diagnoser, page), "层级过深（3）");
    // Another path again, since the page before was diagnosed by this same Diagnoser and its text
    // would match.
    page = indexable("/d");
    page.word_count = 400;
    page.response_ms = 501;
    EXPECT_EQ(diagnose_utf8(diagnoser, page), "响应慢（501毫秒）");
}

// is_indexable judges by the diagnosis text alone. Depth, speed, few words and a shared title
// leave a page indexable. A shared title and shared content both end in 重复 but get different
// answers, so the ending can't decide it, and an empty diagnosis is not indexable.
TEST(DiagnosisTest, IndexableDiagnoses) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"可收录", true},
        {"层级过深（6）", true},
        {"响应慢（3001毫秒）", true},
        {"内容过少（42字）", true},
        {"标题与http://t.localhost/a重复", true},
        {"无法访问", false},
        {"错误页面（404）", false},
        {"跳转（3次）到：http://t.localhost/final", false},
        {"跳转循环", false},
        {"noindex（meta）", false},
        {"noindex（X-Robots-Tag）", false},
        {"规范链接指向：http://t.localhost/a", false},
        {"robots.txt禁止抓取", false},
        {"需要JavaScript", false},
        {"疑似软404", false},
        {"与http://t.localhost/a内容重复", false},
        {"孤立页面（仅在sitemap中）", false},
        {"", false},
    };
    for (const auto& [diagnosis, indexable] : cases)
        EXPECT_EQ(is_indexable(utf8_to_gbk(diagnosis)), indexable) << diagnosis;
}
