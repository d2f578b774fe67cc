#include <algorithm>

#include "common/net/curl_transfer.h"
#include "common/net/http.h"
#include "common/net/plain_request.h"
#include "common/net/response_headers.h"
#include "common/net/url_parts.h"

namespace {

// The time-outs of the status request: resolve 5000, connect 5000, send 10000, receive 5000 ms.
// libcurl's connect time-out covers the name look-up; the sum bounds the whole request.
constexpr int resolve_ms = 5000;
constexpr int connect_ms = 5000;
constexpr int send_ms = 10000;
constexpr int receive_ms = 5000;

// A GET that follows no redirect, keeps no cookie and reads the body only to finish it.
TransferRequest status_transfer(const UrlParts& parts, std::vector<std::string> headers) {
    const HttpSettings settings = http_settings();
    TransferRequest request;
    request.url = curl_url(parts);
    request.headers = std::move(headers);
    request.accept_encoding = false;
    request.keep_body = false;
    // The settings' limits stay upper bounds, so that tests can make them small.
    request.connect_timeout_ms = std::min(resolve_ms + connect_ms, settings.connect_timeout_ms);
    request.receive_timeout_ms = std::min(receive_ms, settings.receive_timeout_ms);
    request.total_timeout_ms =
        std::min(resolve_ms + connect_ms + send_ms + receive_ms, settings.total_timeout_ms);
    return request;
}

TransferResult send_status_request(const UrlParts& parts, std::vector<std::string> headers) {
    return perform_transfer(status_transfer(parts, std::move(headers)));
}

std::vector<std::string> status_headers() {
    return {"User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; SV1)",
            "Accept-Language: zh-cn", "Connection: Keep-Alive",
            "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, "
            "application/x-shockwave-flash, application/x-silverlight, */*"};
}

std::optional<UrlParts> status_url(const Text& url) {
    // Only a URL without any web scheme gets "http://"; an https URL stays https.
    return split_url(web_scheme_of(url) != WebScheme::none ? url : "http://" + url);
}

} // namespace

std::optional<TransferRequest> status_request(const Text& url) {
    const auto parts = status_url(url);
    if (!parts) {
        return std::nullopt;
    }
    return status_transfer(*parts, status_headers());
}

int request_status(const Text& url) {
    const auto parts = status_url(url);
    if (!parts) {
        return 0;
    }
    const TransferResult result = send_status_request(*parts, status_headers());
    return result.answered ? static_cast<int>(result.status) : 0;
}

Text request_location(const Text& url) {
    const auto parts = split_url(url);
    if (!parts) {
        return {};
    }
    const TransferResult result = send_status_request(
        *parts,
        {"User-Agent: Mozilla/4.0 (compatible; Win32; WinHttp.WinHttpRequest.5)", "Accept: */*"});
    return result.answered ? read_response_fields(result.headers).location : Text{};
}
