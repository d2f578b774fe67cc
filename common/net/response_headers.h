#pragma once
// What the request layer reads from the raw response headers (lines ending in CR LF).
#include "common/text/text.h"

struct ResponseFields {
    Text location; // the value of the Location header, trimmed; empty when there is none
    Text cookies;  // "name=value" of every Set-Cookie header, joined with "; "
};

ResponseFields read_response_fields(const Text& raw_headers);

// The value of the last header named `name` (case ignored), trimmed; empty when there is none.
Text response_header(const Text& raw_headers, std::string_view name);

// The UTF-8 rule: "utf-8" (case ignored) starts below byte 500 of the body, or else occurs in
// the response headers.
bool page_is_utf8(const Bytes& body, const Text& raw_headers);
