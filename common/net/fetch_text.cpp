#include "common/net/http.h"

#include <optional>

#include "common/net/curl_transfer.h"
#include "common/net/plain_request.h"
#include "common/net/request_headers.h"
#include "common/net/response_headers.h"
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

// The reply of one answered request; the caller adds the location and the cookies it knows.
PageReply answered_reply(TransferResult& result) {
    PageReply reply;
    reply.body = std::move(result.body);
    reply.status = result.status;
    reply.headers = std::move(result.headers);
    reply.final_url = std::move(result.final_url);
    return reply;
}

} // namespace

PageReply fetch_text(const PageRequest& page) {
    Text cookie_text = page.cookies;
    const Text& extra_headers = page.extra_headers;
    const bool manual_cookies = page.manual_cookies;
    const Text agent = user_agent_for(extra_headers);
    const int max_redirects = http_settings().max_redirects;
    Text current = page.url;
    // Each 301 answer with a location is followed again, at most max_redirects times; the
    // answer after the last one counts as it is.
    for (int followed = 0;; ++followed) {
        const auto parts = split_url(current);
        if (!parts) {
            return PageReply{.cookies = cookie_text};
        }
        TransferRequest request = page_request(*parts, page);
        // Handled by hand, the Cookie line goes in the block; otherwise the store adds the
        // caller's cookies to its own Cookie line.
        request.cookies = manual_cookies ? CookieMode::none : CookieMode::stored;
        request.jar = page.cookie_jar;
        request.cookie = manual_cookies ? Text{} : single_line(cookie_text);
        request.headers = request_lines(
            agent, build_header_block(extra_headers, current, manual_cookies ? cookie_text : ""));
        request.follow_redirects = !page.no_auto_redirect;
        TransferResult result = perform_transfer(request);
        if (!result.answered) {
            return PageReply{.cookies = cookie_text};
        }
        const ResponseFields fields = read_response_fields(result.headers);
        if (manual_cookies) {
            cookie_text = merge_cookies(cookie_text, fields.cookies);
        }
        if (result.status == 301 && !fields.location.empty() && followed < max_redirects) {
            const Text next = resolve_location(*parts, fields.location);
            if (!next.empty()) {
                current = next;
                continue;
            }
        }
        PageReply reply = answered_reply(result);
        reply.location = fields.location;
        reply.cookies = cookie_text;
        if (page_is_utf8(reply.body, reply.headers)) {
            reply.body = utf8_to_gbk(reply.body);
        }
        return reply;
    }
}

// The request of fetch_plain_text: the store's cookies, redirects followed, no 301 rule of its
// own.
std::optional<TransferRequest> plain_request(const PageRequest& page) {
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
std::optional<TransferResult> plain_transfer(const PageRequest& page) {
    const std::optional<TransferRequest> request = plain_request(page);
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

Bytes fetch_text(const Text& url) {
    return fetch_text(PageRequest{.url = url}).body;
}

PageReply fetch_plain_text(const PageRequest& page) {
    auto result = plain_transfer(page);
    if (!result) {
        return {};
    }
    PageReply reply = answered_reply(*result);
    if (page_is_utf8(reply.body, reply.headers)) {
        reply.body = convert_charset(reply.body, "UTF-8", "GBK");
    }
    return reply;
}

Bytes fetch_plain_text(const Text& url) {
    return fetch_plain_text(PageRequest{.url = url}).body;
}

Bytes fetch_plain_bytes(const Text& url) {
    auto result = plain_transfer(PageRequest{.url = url});
    return result ? std::move(result->body) : Bytes();
}
