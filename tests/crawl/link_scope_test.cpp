/*
 * Checks the scope that decides which links are stored. make_link_scope compiles an include and an
 * exclude pattern and splits the list of dropped parameters, or gives nothing and names the key of
 * the bad pattern. The scope is then passed to in_scope, which tests a URL against both patterns,
 * and to without_dropped_parameters, which takes the listed parameters out of its query.
 */
#include <gtest/gtest.h>

#include "common/text/charset.h"
#include "crawler/crawl/link_scope.h"

using namespace sitecrawler;

namespace {
// Makes a scope from patterns that are expected to compile. If one does not, the test fails with
// the key in its message and goes on with an empty scope, so the missing value is not read.
LinkScope scope_of(const Text& include, const Text& exclude, const Text& dropped = {}) {
    std::string bad_key;
    std::optional<LinkScope> scope = make_link_scope(include, exclude, dropped, &bad_key);
    EXPECT_TRUE(scope) << bad_key;
    return scope.value_or(LinkScope{});
}

struct BadPatternCase {
    const char* include;
    const char* exclude;
    const char* bad_key; // empty: the scope is made
};

class MakeLinkScope : public testing::TestWithParam<BadPatternCase> {};

// bad_key has to stay empty when the scope is made, so the same expected text tells both whether
// it was made and which key is reported.
TEST_P(MakeLinkScope, ReportsTheKeyOfAPatternThatDoesNotCompile) {
    std::string bad_key;
    const bool made =
        make_link_scope(GetParam().include, GetParam().exclude, {}, &bad_key).has_value();
    EXPECT_EQ(made, *GetParam().bad_key == '\0');
    EXPECT_EQ(bad_key, GetParam().bad_key);
}

// In the last row both patterns are bad and the include pattern is the one reported.
INSTANTIATE_TEST_SUITE_P(Table, MakeLinkScope,
                         testing::Values(BadPatternCase{"", "", ""},
                                         BadPatternCase{"/news/", "\\.pdf$", ""},
                                         BadPatternCase{"(", "", "include_pattern"},
                                         BadPatternCase{"", "[a-", "exclude_pattern"},
                                         BadPatternCase{"(", "[a-", "include_pattern"}));

// A null key pointer is allowed, even when a pattern fails. Blanks around a pattern are trimmed,
// so one of only blanks becomes empty. The parameter list is split at commas, trimmed and rid of
// empty entries, which turns " x , ,y* " into x and y*.
TEST(MakeLinkScope, TakesNoKeyAndTrimsThePatterns) {
    EXPECT_FALSE(make_link_scope("(", "", "", nullptr));
    const std::optional<LinkScope> scope = make_link_scope("  /a/ ", " \t", " x , ,y* ", nullptr);
    ASSERT_TRUE(scope);
    EXPECT_EQ(scope->include_pattern, "/a/");
    EXPECT_EQ(scope->exclude_pattern, "");
    EXPECT_EQ(scope->dropped_parameters, (TextList{"x", "y*"}));
}

struct ScopeCase {
    const char* include;
    const char* exclude;
    const char* url; // UTF-8
    bool stored;
};

class InScope : public testing::TestWithParam<ScopeCase> {};

TEST_P(InScope, MatchesIncludeAndNotExclude) {
    const ScopeCase& c = GetParam();
    EXPECT_EQ(
        in_scope(scope_of(utf8_to_gbk(c.include), utf8_to_gbk(c.exclude)), utf8_to_gbk(c.url)),
        c.stored)
        << c.include << " / " << c.exclude << " / " << c.url;
}

INSTANTIATE_TEST_SUITE_P(
    Table, InScope,
    testing::Values(ScopeCase{"", "", "http://e.com/any", true},
                    ScopeCase{"/news/", "", "http://e.com/news/1.html", true},
                    ScopeCase{"/news/", "", "http://e.com/about.html", false},
                    ScopeCase{"", "\\.pdf$", "http://e.com/a.pdf", false},
                    ScopeCase{"", "\\.pdf$", "http://e.com/a.PDF", false},
                    ScopeCase{"", "\\.pdf$", "http://e.com/a.pdf?x=1", true},
                    ScopeCase{"/news/", "/news/old/", "http://e.com/news/old/1", false},
                    ScopeCase{"^https://", "", "http://e.com/", false},
                    ScopeCase{"^https://", "", "https://e.com/", true},
                    ScopeCase{"e\\.com/$", "", "http://e.com/", true},
                    ScopeCase{"e\\.com/$", "", "http://e.com/x", false},
                    ScopeCase{"[\\u4e00-\\u9fa5]", "", "http://e.com/新闻/1", true},
                    ScopeCase{"[\\u4e00-\\u9fa5]", "", "http://e.com/news/1", false},
                    ScopeCase{"", "新闻", "http://e.com/新闻/1", false}));

struct DropCase {
    const char* dropped;
    const char* url;
    const char* result;
};

class WithoutDroppedParameters : public testing::TestWithParam<DropCase> {};

TEST_P(WithoutDroppedParameters, KeepsTheOthersInOrder) {
    const DropCase& c = GetParam();
    EXPECT_EQ(without_dropped_parameters(scope_of("", "", c.dropped), c.url), c.result)
        << c.dropped << " / " << c.url;
}

// Names match exactly and by case, and a * at the end matches any rest: utm_* takes utm_source but
// not utm or UTM_x. The query runs from the first ? to the #, so ref=1?from=2 is one parameter and
// a ? in the fragment starts no query. If nothing is dropped the URL stays as written, even with
// && or a bare ?. Once something is dropped, empty pieces go too, so x=1&&ref=&y=a=b becomes
// x=1&y=a=b, and the ? goes when no parameter is left.
INSTANTIATE_TEST_SUITE_P(
    Table, WithoutDroppedParameters,
    testing::Values(
        DropCase{"", "http://e.com/?utm_source=x", "http://e.com/?utm_source=x"},
        DropCase{"utm_*,ref,from", "http://e.com/a?id=1&utm_source=x&utm_medium=y&ref=z&p=2",
                 "http://e.com/a?id=1&p=2"},
        DropCase{"utm_*,ref,from", "http://e.com/a?utm_source=x&from=y", "http://e.com/a"},
        DropCase{"utm_*,ref,from", "http://e.com/a?ref=1#top", "http://e.com/a#top"},
        DropCase{"utm_*,ref,from", "http://e.com/a?b=1&ref=1#x?ref=2",
                 "http://e.com/a?b=1#x?ref=2"},
        DropCase{"utm_*,ref,from", "http://e.com/a#x?ref=2", "http://e.com/a#x?ref=2"},
        DropCase{"utm_*,ref,from", "http://e.com/a", "http://e.com/a"},
        DropCase{"utm_*,ref,from", "http://e.com/a?", "http://e.com/a?"},
        DropCase{"utm_*,ref,from", "http://e.com/a?referer=1&Ref=2&ref",
                 "http://e.com/a?referer=1&Ref=2"},
        DropCase{"utm_*,ref,from", "http://e.com/a?utm=1&UTM_x=2", "http://e.com/a?utm=1&UTM_x=2"},
        DropCase{"utm_*,ref,from", "http://e.com/a?x=1&&y=2", "http://e.com/a?x=1&&y=2"},
        DropCase{"utm_*,ref,from", "http://e.com/a?x=1&&ref=&y=a=b", "http://e.com/a?x=1&y=a=b"},
        DropCase{"utm_*,ref,from", "http://e.com/a?ref=1?from=2", "http://e.com/a"},
        DropCase{"*", "http://e.com/a?x=1&y=2#f", "http://e.com/a#f"},
        DropCase{" ref , from ", "http://e.com/a?from=1&x=2", "http://e.com/a?x=2"}));
} // namespace
