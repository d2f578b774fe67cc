#pragma once
// Conversions between GBK and UTF-8. GBK is the text model; UTF-8 is what the platform speaks
// (widgets, file names, the database, the console). Other charsets: charset_convert.h.
#include "common/text/text.h"

// UTF-8 to GBK. Characters outside GBK and invalid bytes become '?'; nothing else is dropped
// (a leading byte-order mark is no character and is left out).
Bytes utf8_to_gbk(std::string_view utf8);

// GBK to UTF-8. A byte that starts no valid GBK character becomes U+FFFD.
std::string gbk_to_utf8(std::string_view gbk);

// A UTF-8 literal of the source code as GBK text: "正在采集："_gbk.
Text operator""_gbk(const char* utf8, std::size_t length);
