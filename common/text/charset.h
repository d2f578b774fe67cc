#pragma once
// Conversions between GBK, UTF-8 and other charsets. GBK is the text model; UTF-8 is what the
// platform speaks (widgets, file names, the database, the console).
#include "common/text/text.h"

// UTF-8 to GBK. Characters outside GBK and invalid bytes become '?'; nothing else is dropped
// (a leading byte-order mark is no character and is left out).
Bytes utf8_to_gbk(std::string_view utf8);

// GBK to UTF-8. A byte that starts no valid GBK character becomes U+FFFD.
std::string gbk_to_utf8(std::string_view gbk);

// General conversion by charset name ("UTF-8" when `from` is empty, "GBK" when `to` is empty).
// With `skip` set, the first `skip_count` bytes of the result are left out. An unknown charset
// gives empty bytes. As the stream object of the system did, a UTF-8 ("utf-8") or UTF-16
// ("unicode", "unicodeFFFE") result starts with its byte-order mark, which `skip` with a count of
// 3 or 2 leaves out; a source's own byte-order mark is read over. Invalid input becomes U+FFFD,
// characters the target lacks become '?'. "GBK" and "gb2312" both mean code page 936.
Bytes convert_charset(std::string_view bytes, std::string_view from = {}, std::string_view to = {},
                      bool skip = false, int skip_count = 0);

// A UTF-8 literal of the source code as GBK text: "正在采集："_gbk.
Text operator""_gbk(const char* utf8, std::size_t length);
