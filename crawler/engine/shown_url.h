#pragma once
// Whether the URL text a result block shows is the row's page. Results pages show the address
// without its scheme and cut long ones with an ellipsis; a result of the same host is another page
// unless its text is the start of the row's address.
#include "common/text/text.h"

namespace sitecrawler {

// The shown text, without surrounding spaces, a trailing "..." or "…", a scheme and a leading
// "www.", must begin the row's URL taken the same way (hosts compared without case and port). A
// shown bare host (or host + "/") is the site's root URL only.
bool shown_url_is_page(const Text& shown, const Text& url);

} // namespace sitecrawler
