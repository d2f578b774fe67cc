#pragma once
// Texts of JSON: a string quoted with its quotes, backslashes and control characters escaped, so
// that any text (a hostile page's title included) stays one value.
#include <string>
#include <string_view>

namespace sitecrawler {

// `utf8` as a JSON string, its quotes included.
std::string json_string(std::string_view utf8);

} // namespace sitecrawler
