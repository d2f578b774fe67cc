#pragma once
// Conversions between GBK, UTF-8 and other charsets. GBK is the text model; UTF-8 is what the
// platform speaks (widgets, file names, the database, the console).
#include "common/text/text.h"

// UTF-8 to GBK. Characters outside GBK and invalid bytes become '?'; nothing else is dropped.
Bytes utf8_to_gbk(std::string_view utf8);

// GBK to UTF-8. A byte that starts no valid GBK character becomes U+FFFD.
std::string gbk_to_utf8(std::string_view gbk);

// General conversion by charset name ("UTF-8" when `from` is empty, "GBK" when `to` is empty).
// With `skip` set, the first `skip_count` bytes of the result are left out. An unknown charset
// gives empty bytes.
Bytes convert_charset(std::string_view bytes, std::string_view from = {}, std::string_view to = {},
                      bool skip = false, int skip_count = 0);

// A UTF-8 literal of the source code as GBK text: "正在采集："_gbk.
Text operator""_gbk(const char* utf8, std::size_t length);
