#pragma once
// Conversion between two charsets named as pages name them, through iconv; GBK and UTF-8 take the
// fast paths of charset.h.
#include "common/text/text.h"

// General conversion by charset name ("UTF-8" when `from` is empty, "GBK" when `to` is empty).
// With `skip` set, the first `skip_count` bytes of the result are left out. An unknown charset
// gives empty bytes. As the stream object of the system did, a UTF-8 ("utf-8") or UTF-16
// ("unicode", "unicodeFFFE") result starts with its byte-order mark, which `skip` with a count of
// 3 or 2 leaves out; a source's own byte-order mark is read over. Invalid input becomes U+FFFD,
// characters the target lacks become '?'. "GBK" and "gb2312" both mean code page 936.
Bytes convert_charset(std::string_view bytes, std::string_view from = {}, std::string_view to = {},
                      bool skip = false, int skip_count = 0);
