#pragma once
// Queries to the search engine: the percent-encoded query address and the verification page the
// engine answers with when it suspects automated queries.
#include "crawler/crawl/run_events.h"
#include "crawler/crawl/run_settings.h"

namespace sitecrawler {

// Every byte as "%" and two upper-case hex digits, letters and digits too ("a/" gives "%61%2F").
Text url_percent_encode(const Text& text);

// search_results_page + "/s?wd=" + the encoded query.
Text search_query_address(const RunSettings& settings, const Text& query);

// The text the engine's verification page holds.
Text captcha_marker(); // "<br>请输入以下验证码，即可恢复使用。</div>"

// On the verification page: reports Notice::verification_page (it returns when the user has seen
// it), then the opening of the query address in the browser so that the code can be typed there;
// true. Any other page: false, nothing reported.
bool handle_verification_page(RunEvents& events, const Text& page, const Text& query_address);

} // namespace sitecrawler
