#pragma once
#include "common/text/text.h"

// HTML (GBK) to plain text (GBK) as a browser's innerText gives it: block elements and <br> break
// lines, script and style are dropped, white space collapses.
Text html_to_text(std::string_view html);
