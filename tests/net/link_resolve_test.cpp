/*
 * Checks how a link found on a page becomes an absolute web URL. Each row of one table gives a
 * page address, the link as written and the result expected of resolve_link. A single
 * parameterised test runs the rows, so a new rule needs just a new row. A link that leads to no
 * web address gives an empty optional, which the table writes as nullptr.
 */
#include <gtest/gtest.h>

#include "common/net/link_resolve.h"

namespace {
struct ResolveCase {
    const char* page;
    const char* link;
    const char* resolved; // nullptr: dropped
};

class ResolveLink : public testing::TestWithParam<ResolveCase> {};

TEST_P(ResolveLink, ResolvesAgainstThePage) {
    const ResolveCase& c = GetParam();
    std::optional<Text> got = resolve_link(c.page, c.link);
    // The two outcomes are checked apart, because a dropped link has no text to compare. In the
    // second branch "(nothing)" stands for a link dropped by mistake, so the failure message shows
    // it instead of the test reading an empty optional.
    if (c.resolved == nullptr)
        EXPECT_FALSE(got) << c.link << " gave " << got.value_or("");
    else
        EXPECT_EQ(got.value_or("(nothing)"), c.resolved) << c.page << " + " << c.link;
}

// The base of most rows. Its port, folder and file name are all distinct, so a part lost in
// resolving shows: "b.html" replaces a.html but keeps :8080 and /news/.
constexpr const char* page = "http://h.test:8080/news/a.html";

INSTANTIATE_TEST_SUITE_P(
    Table, ResolveLink,
    testing::Values(ResolveCase{page, "b.html", "http://h.test:8080/news/b.html"},
                    ResolveCase{page, "./c/d.html", "http://h.test:8080/news/c/d.html"},
                    ResolveCase{page, "../x.html", "http://h.test:8080/x.html"},
                    ResolveCase{page, "../../../x.html", "http://h.test:8080/x.html"},
                    ResolveCase{page, "/x/y.html", "http://h.test:8080/x/y.html"},
                    ResolveCase{page, "/", "http://h.test:8080/"},
                    ResolveCase{page, "?page=2", "http://h.test:8080/news/a.html?page=2"},
                    ResolveCase{page, "", "http://h.test:8080/news/a.html"},
                    ResolveCase{page, "  b.html ", "http://h.test:8080/news/b.html"},
                    ResolveCase{page, "//other.test/x", "http://other.test/x"},
                    ResolveCase{"https://h.test/a/", "//h.test:9/x", "https://h.test:9/x"},
                    ResolveCase{"https://h.test/a/", "b", "https://h.test/a/b"},
                    ResolveCase{page, "https://h.test/y", "https://h.test/y"},
                    ResolveCase{page, "http://other.test/?u=h.test", "http://other.test/?u=h.test"},
                    ResolveCase{page, "HTTP://H.TEST/Y", "HTTP://H.TEST/Y"},
                    ResolveCase{page, "/redirect?to=http://h.test/z",
                                "http://h.test:8080/redirect?to=http://h.test/z"},
                    ResolveCase{"http://H.Test:8080/A/", "b", "http://h.test:8080/A/b"},
                    ResolveCase{"http://h.test", "b.html", "http://h.test/b.html"},
                    ResolveCase{"http://h.test?x=1", "b.html", "http://h.test/b.html"},
                    ResolveCase{page, "ftp://h.test/x", nullptr},
                    ResolveCase{page, "tel:123", nullptr},
                    ResolveCase{page, "data:text/html,x", nullptr},
                    ResolveCase{"ftp://h.test/", "a", nullptr}));
} // namespace
