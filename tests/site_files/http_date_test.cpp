// The Last-Modified dates a sitemap's <lastmod> is made from: IMF-fixdate only, impossible dates
// refused, and the W3C date-time it becomes.
#include <gtest/gtest.h>

#include "common/net/http_date.h"
#include "crawler/site_files/sitemap_xml.h"

using namespace sitecrawler;

TEST(HttpDate, OnlyAnImfFixdateOfAPossibleDateReads) {
    const std::pair<const char*, const char*> cases[] = {
        {"Wed, 21 Oct 2026 07:28:00 GMT", "2026-10-21T07:28:00+00:00"},
        {"Tue, 29 Feb 2028 23:59:59 GMT", "2028-02-29T23:59:59+00:00"},
        {"Sun, 06 Nov 1994 08:49:37 GMT", "1994-11-06T08:49:37+00:00"},
        {"Thu, 29 Feb 2027 10:00:00 GMT", nullptr},  // no 29 February in 2027
        {"Mon, 31 Apr 2026 10:00:00 GMT", nullptr},  // nor a 31 April
        {"Mon, 20 Apr 2026 24:00:00 GMT", nullptr},  // nor a 24th hour
        {"Mon, 20 Abr 2026 10:00:00 GMT", nullptr},  // no such month
        {"Mon, 20 Apr 2026 10:00:00 UTC", nullptr},  // GMT only
        {"Mon, 20 Apr 2026 10:00 GMT", nullptr},     // seconds missing
        {"Monday, 20-Apr-26 10:00:00 GMT", nullptr}, // RFC 850
        {"Mon Apr 20 10:00:00 2026", nullptr},       // asctime
        {"2026-04-20", nullptr},
        {"yesterday", nullptr},
        {"", nullptr},
    };
    for (const auto& [header, lastmod] : cases) {
        const std::optional<DateTime> date = parse_http_date(header);
        EXPECT_EQ(date.has_value(), lastmod != nullptr) << header;
        if (date && lastmod) {
            EXPECT_EQ(w3c_date_time(*date), lastmod) << header;
        }
    }
}
