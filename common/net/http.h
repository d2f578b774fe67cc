#pragma once
// The HTTP request layer: synchronous requests on the calling thread. Bodies come back as GBK
// when the page is UTF-8. Every request is bounded in time, redirects and body size.
#include "common/text/text.h"

// The full request. The pointer arguments are optional in/out values (nullptr: not wanted).
Bytes fetch_page(const Text& url, int method = 0, const Text& post_data = {},
                 Text* cookies = nullptr, const Text& extra_headers = {},
                 Text* response_headers = nullptr, bool manual_cookies = false,
                 bool no_auto_redirect = false, Text* location = nullptr, bool use_proxy = false,
                 const Text& proxy = {});

// The same request building without a Cookie line and without a 301 rule of its own.
Bytes fetch_page_simple(const Text& url, int method = 0, const Text& post_data = {},
                        const Text& extra_headers = {}, Text* response_headers = nullptr,
                        bool use_proxy = false, const Text& proxy = {});

// The status code of a GET that does not follow redirects; 0 on any failure.
int winhttp_get_status(const Text& url);

// The Location header of a GET that does not follow redirects; empty when there is none.
Text winhttp_get_location(const Text& url);

// Old cookies with the new ones merged in: replaced by name, appended, "=deleted" dropped.
Text merge_cookies(const Text& old_cookies, const Text& new_cookies);
