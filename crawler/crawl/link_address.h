#pragma once
// The address that a link of a page names.
#include "common/text/text.h"

namespace sitecrawler {

// `written`, an href as it stands between its quotes, with its character references decoded as in
// any attribute: blog software writes "?a=1&amp;b=2" for "?a=1&b=2". Every other byte (the
// page's GBK or UTF-8 text included) stays as written; a character beyond ASCII that a reference
// names is percent-encoded as UTF-8, as a browser sends it.
Text decoded_link(const Text& written);

} // namespace sitecrawler
