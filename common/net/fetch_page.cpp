#include "common/net/http.h"

#include <optional>

#include "common/net/curl_transfer.h"
#include "common/net/request_headers.h"
#include "common/net/response_headers.h"
#include "common/net/simple_request.h"
#include "common/net/url_parts.h"
#include "common/text/charset.h"
#include "common/text/charset_convert.h"

namespace {

TransferRequest page_request(const UrlParts& parts, const PageRequest& page) {
    const HttpSettings settings = http_settings();
    TransferRequest request;
    request.url = curl_url(parts);
    request.post = page.method == HttpMethod::post;
    if (request.post) {
        request.post_data = page.post_data;
    }
    // The proxy is given as "http=host:port": it carries http requests; https ones go direct.
    if (page.use_proxy && !page.proxy.empty() && !parts.https) {
        request.proxy = "http://" + page.proxy;
    }
    request.connect_timeout_ms = settings.connect_timeout_ms;
    request.receive_timeout_ms = settings.receive_timeout_ms;
    request.total_timeout_ms = settings.total_timeout_ms;
    return request;
}

void clear_outputs(const PageRequest& page) {
    if (page.response_headers != nullptr) {
        page.response_headers->clear();
    }
    if (page.location != nullptr) {
        page.location->clear();
    }
    if (page.status != nullptr) {
        *page.status = 0;
    }
    if (page.final_url != nullptr) {
        page.final_url->clear();
    }
}

void note_answer(const PageRequest& page, const TransferResult& result) {
    if (page.status != nullptr) {
        *page.status = result.status;
    }
    if (page.final_url != nullptr) {
        *page.final_url = result.final_url;
    }
}

} // namespace

Bytes fetch_page(const PageRequest& page) {
    Text own_cookies;
    Text& cookie_text = page.cookies != nullptr ? *page.cookies : own_cookies;
    const Text& extra_headers = page.extra_headers;
    const bool manual_cookies = page.manual_cookies;
    Text* const response_headers = page.response_headers;
    Text* const location = page.location;
    const Text agent = user_agent_for(extra_headers);
    const int max_redirects = http_settings().max_redirects;
    clear_outputs(page);
    Text current = page.url;
    // Each 301 answer with a location is followed again, at most max_redirects times; the
    // answer after the last one counts as it is.
    for (int followed = 0;; ++followed) {
        const auto parts = split_url(current);
        if (!parts) {
            clear_outputs(page);
            return {};
        }
        TransferRequest request = page_request(*parts, page);
        // Handled by hand, the Cookie line goes in the block; otherwise the store adds the
        // caller's cookies to its own Cookie line.
        request.cookies = manual_cookies ? CookieMode::none : CookieMode::stored;
        request.cookie = manual_cookies ? Text{} : single_line(cookie_text);
        request.headers = request_lines(
            agent, build_header_block(extra_headers, current, manual_cookies ? cookie_text : ""));
        request.follow_redirects = !page.no_auto_redirect;
        TransferResult result = perform_transfer(request);
        if (!result.answered) {
            clear_outputs(page);
            return {};
        }
        note_answer(page, result);
        if (response_headers != nullptr) {
            *response_headers = result.headers;
        }
        const ResponseFields fields = read_response_fields(result.headers);
        if (location != nullptr) {
            *location = fields.location;
        }
        if (manual_cookies) {
            cookie_text = merge_cookies(cookie_text, fields.cookies);
        }
        if (result.status == 301 && !fields.location.empty() && followed < max_redirects) {
            const Text next = resolve_location(*parts, fields.location);
            if (!next.empty()) {
                current = next;
                if (location != nullptr) {
                    location->clear();
                }
                continue;
            }
        }
        if (page_is_utf8(result.body, result.headers)) {
            return utf8_to_gbk(result.body);
        }
        return std::move(result.body);
    }
}

// The request of fetch_page_simple: the store's cookies, redirects followed, no 301 rule of its
// own.
std::optional<TransferRequest> simple_request(const PageRequest& page) {
    const auto parts = split_url(page.url);
    if (!parts) {
        return std::nullopt;
    }
    TransferRequest request = page_request(*parts, page);
    request.cookies = CookieMode::stored;
    request.headers = request_lines(user_agent_for(page.extra_headers),
                                    build_header_block(page.extra_headers, page.url, ""));
    request.follow_redirects = true;
    return request;
}

namespace {
std::optional<TransferResult> simple_transfer(const PageRequest& page) {
    const std::optional<TransferRequest> request = simple_request(page);
    if (!request) {
        return std::nullopt;
    }
    TransferResult result = perform_transfer(*request);
    if (!result.answered) {
        return std::nullopt;
    }
    return result;
}
} // namespace

Bytes fetch_page(const Text& url) {
    return fetch_page(PageRequest{.url = url});
}

Bytes fetch_page_simple(const PageRequest& page) {
    if (page.response_headers != nullptr) {
        page.response_headers->clear();
    }
    auto result = simple_transfer(page);
    if (!result) {
        return {};
    }
    if (page.response_headers != nullptr) {
        *page.response_headers = result->headers;
    }
    if (page_is_utf8(result->body, result->headers)) {
        return convert_charset(result->body, "UTF-8", "GBK");
    }
    return std::move(result->body);
}

Bytes fetch_page_simple(const Text& url) {
    return fetch_page_simple(PageRequest{.url = url});
}

Bytes fetch_page_bytes(const Text& url) {
    auto result = simple_transfer(PageRequest{.url = url});
    return result ? std::move(result->body) : Bytes();
}

Bytes fetch_page_bytes(const PageRequest& page) {
    clear_outputs(page);
    auto result = simple_transfer(PageRequest{.url = page.url});
    if (!result) {
        return {};
    }
    note_answer(page, *result);
    if (page.response_headers != nullptr) {
        *page.response_headers = result->headers;
    }
    return std::move(result->body);
}
