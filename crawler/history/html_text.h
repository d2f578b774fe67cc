#pragma once
// Text placed in an HTML page. Everything the report shows from the table (addresses, statuses,
// dates) comes from crawled pages and search results, so it is escaped on the way in: a hostile
// page cannot add markup or script to the report.
#include <string>
#include <string_view>

#include "common/text/text.h"

namespace sitecrawler {

// UTF-8 text as HTML character data or a quoted attribute value: & < > " ' as references.
std::string html_escaped(std::string_view utf8);

// GBK text of the table, converted and escaped.
std::string html_from_gbk(const Text& gbk);

// An address as a link when it is a web address (http or https), otherwise as plain text: a
// "javascript:" address stays inert.
std::string html_link(const Text& gbk_url);

} // namespace sitecrawler
