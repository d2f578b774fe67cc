#pragma once
// A gzip body (RFC 1952) as its content: a sitemap served as "sitemap.xml.gz", or with a
// Content-Encoding the transfer did not decode.
#include "common/text/text.h"

namespace sitecrawler {

// Whether `body` begins with the gzip magic bytes 1f 8b.
bool is_gzip(std::string_view body);

struct GunzipResult {
    Bytes content;
    bool complete = false; // every member ended well within `max_size`
};

// The content of every gzip member of `body` in turn, at most `max_size` bytes of it. A corrupt
// or cut member ends the content with what was decoded before it.
GunzipResult gunzip(std::string_view body, std::size_t max_size);

} // namespace sitecrawler
