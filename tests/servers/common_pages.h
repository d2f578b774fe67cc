#pragma once
// Handlers that many tests share, registered on a TestServer before start():
//
//   /page                 a small HTML page ("<html>...page...</html>"), text/html
//   /sized?bytes=N        a text/html body of exactly N bytes (N at most 64 MB)
//   /status/N             status N with body "status N"
//   /redirect/301?to=L    301 Moved Permanently with Location L (also 302 Found, 303, 307)
//   /chain/N              301 to /chain/N-1 ... /chain/0 answers "end of chain"
//   /loop                 301 to /loop, for ever
//   /cookies/set?a=1&b=2  one Set-Cookie per parameter ("a=1; path=/"), body "set"
//   /cookies/delete?name=a   Set-Cookie "a=deleted; expires=..." as servers delete cookies
//   /cookies/echo         body is the Cookie header received (empty when none)
//   /utf8                 UTF-8 page declaring utf-8 in its first bytes, no charset header
//   /utf8-late            UTF-8 page whose only "utf-8" is in the Content-Type header
//   /utf8-far             UTF-8 page declaring utf-8 only after byte 500, no charset header
//   /gbk                  GBK page, Content-Type "text/html; charset=gbk"
//   /slow?ms=N            answers "slow" after N ms (at most 10 s, cut short by stop())
//   /silent               never answers (until the client gives up or the server stops)
//   /drop                 announces 1000 bytes, sends 100, closes the connection
//
// Text bodies are compressed by cpp-httplib when the client accepts gzip.
#include <string>

class TestServer;

void add_common_pages(TestServer& server);

// The Chinese word 中文 as UTF-8 and as GBK bytes, as the pages above carry it.
inline const std::string chinese_utf8 = "\xE4\xB8\xAD\xE6\x96\x87";
inline const std::string chinese_gbk = "\xD6\xD0\xCE\xC4";

// The bodies of /utf8, /utf8-late, /utf8-far and /gbk as the server sends them.
std::string utf8_page_body();
std::string utf8_late_page_body();
std::string utf8_far_page_body();
std::string gbk_page_body();
