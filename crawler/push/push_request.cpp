/*
 * Builds the HTTP request for one batch and hands the reply to the channel's answer reader.
 * send_batch goes through batch_request, which makes a Baidu call of plain lines with site and
 * token in the query, or an IndexNow call of a JSON body with host and key. Text is held as GBK
 * here, so URLs and values become UTF-8 on their way into a query or body, while the configured
 * addresses are used as they are.
 */
#include "crawler/push/push_request.h"

#include <cstdio>

#include "common/net/curl_transfer.h"
#include "common/text/charset.h"

namespace sitecrawler {

namespace {
// Room for 2,000 URLs refused by name, far more than an answer of the engine's holds.
constexpr std::size_t max_answer_bytes = 4u << 20;

// Escapes every UTF-8 byte but letters, digits and - . _ ~, so that a value cannot end its
// parameter early: the & in "a&b" goes out as %26 and starts no new one.
std::string query_value(const Text& gbk) {
    std::string encoded;
    for (const unsigned char c : gbk_to_utf8(gbk)) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~';
        if (plain)
            encoded += static_cast<char>(c);
        else
            append_percent_escape(encoded, c);
    }
    return encoded;
}

std::string with_query(const Text& address, const std::string& query) {
    // An address that already carries a query is continued with "&" instead of a second "?".
    return address + (address.find('?') == Text::npos ? "?" : "&") + query;
}

std::string json_string(const std::string& utf8) {
    std::string quoted = "\"";
    // Unsigned on purpose: as negative chars, the bytes of Chinese text would pass the test for
    // control characters below and be escaped one by one.
    for (const unsigned char c : utf8) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += static_cast<char>(c);
        } else if (c < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            quoted += escape;
        } else {
            quoted += static_cast<char>(c);
        }
    }
    return quoted + "\"";
}

std::string lines_body(const TextList& urls) {
    std::string body;
    for (const Text& url : urls)
        body += gbk_to_utf8(url) + "\n";
    return body;
}

TransferRequest batch_request(PushChannel channel, const PushSettings& settings, const Text& host,
                              const TextList& urls) {
    TransferRequest request;
    request.post = true;
    if (channel == PushChannel::baidu) {
        request.url =
            with_query(settings.baidu_push_url, "site=" + query_value(settings.site) +
                                                    "&token=" + query_value(settings.token));
        request.post_data = lines_body(urls);
        request.headers = {"Content-Type: text/plain"};
    } else {
        request.url = settings.indexnow_url;
        request.post_data = indexnow_body(host, settings.indexnow_key, urls);
        request.headers = {"Content-Type: application/json; charset=utf-8"};
    }
    request.headers.push_back("Expect:"); // no "100-continue" round trip before the body
    request.user_agent = "sitecrawler";
    request.max_redirects = 0; // a redirect would carry the token elsewhere
    request.accept_encoding = false;
    request.fresh_connection = true;
    // One setting feeds all three limits, 30,000 ms unless changed.
    request.connect_timeout_ms = settings.answer_timeout_ms;
    request.receive_timeout_ms = settings.answer_timeout_ms;
    request.total_timeout_ms = settings.answer_timeout_ms;
    request.max_body_bytes = max_answer_bytes;
    return request;
}
} // namespace

// Puts the query together apart from batch_request, so a change to the site parameter has to be
// made in both places.
Text push_address_shown(PushChannel channel, const PushSettings& settings) {
    if (channel == PushChannel::indexnow)
        return settings.indexnow_url;
    return with_query(settings.baidu_push_url, "site=" + query_value(settings.site));
}

std::string indexnow_body(const Text& host, const Text& key, const TextList& urls) {
    std::string list;
    // An empty list marks the first URL, which takes no comma. The test holds because json_string
    // returns at least its two quotes, even for an empty URL.
    for (const Text& url : urls)
        list += (list.empty() ? "" : ",") + json_string(gbk_to_utf8(url));
    return "{\"host\":" + json_string(gbk_to_utf8(host)) +
           ",\"key\":" + json_string(gbk_to_utf8(key)) + ",\"urlList\":[" + list + "]}";
}

BatchAnswer send_batch(PushChannel channel, const PushSettings& settings, const Text& host,
                       const TextList& urls) {
    const TransferResult result = perform_transfer(batch_request(channel, settings, host, urls));
    // An answer cut short (the connection dropped, the cap reached) is no answer.
    const bool answered = result.answered && !result.body_cut;
    if (channel == PushChannel::baidu)
        return read_baidu_answer(answered, result.status, result.body);
    // This reader is also told how many URLs were sent; the Baidu reader works from the status and
    // body alone.
    return read_indexnow_answer(answered, result.status, static_cast<long long>(urls.size()));
}

} // namespace sitecrawler
