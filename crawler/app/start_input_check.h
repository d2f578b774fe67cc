#pragma once
// The typed input of a headless run, checked before any request.
#include "common/text/text.h"

namespace sitecrawler {

// Empty when `input` (a domain or start URL, GBK) names an http or https address with a host;
// otherwise the message (GBK).
Text start_input_error(const Text& input);

} // namespace sitecrawler
