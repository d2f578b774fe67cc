#pragma once
// The value of an HTML attribute as a browser reads it from the page.
#include <string>
#include <string_view>

// `written`, the text between an attribute's quotes, with its character references decoded as
// the HTML parser does in an attribute: "&amp;", "&#38;", "&#x26;", every named reference of HTML
// (one written without ";" only when no letter, digit or "=" follows it: "?a=1&copy=2" stays),
// numeric ones out of range as U+FFFD. Other text is kept. `written` is UTF-8 without '"', and
// so is the result.
std::string decoded_attribute(std::string_view written);
