#pragma once
// The dates of HTTP headers (Last-Modified, Date): the IMF-fixdate that every sender must use,
// "Sun, 06 Nov 1994 08:49:37 GMT", always in UTC.
#include <optional>
#include <string_view>

#include "common/text/time_text.h"

namespace sitecrawler {

// The date-time of an IMF-fixdate; nothing for any other text, an impossible date (31 April,
// 29 February of a common year, 24:00) or a year before 1000. The obsolete forms (RFC 850,
// asctime) are not read: no current server sends them, and a date read wrongly is worse than
// none.
std::optional<DateTime> parse_http_date(std::string_view text);

} // namespace sitecrawler
