#pragma once
// What an engine answered to one batch of URLs, read from its status and body. Every input is
// the network's: a body that is no answer of the engine's form is unreadable, never guessed.
#include <optional>
#include <string_view>

#include "common/text/text.h"

namespace sitecrawler {

// Why a batch was not taken. Every kind ends the channel's push: the next batch would meet it too.
enum class PushError {
    none,
    bad_token,         // the token (IndexNow: the key) is not valid
    site_not_verified, // the site is not registered and verified with the engine
    over_quota,        // the day's quota is spent: the push ends until it renews
    not_site_urls,     // the URLs are not the site's
    rejected,          // another refusal (the engine's code and message tell which)
    server_error,      // status 5xx
    no_answer,         // no connection, a time-out or a connection dropped before the answer
    unreadable_answer, // an answer of no form the engine gives
};

struct BatchAnswer {
    PushError error = PushError::none;
    long status = 0;                   // the HTTP status; 0 without an answer
    long long taken = 0;               // URLs the engine took
    std::optional<long long> remain{}; // URLs the engine takes more today, when it says
    TextList refused{};                // URLs of the batch it named as not the site's or not valid
    long long engine_code = 0;         // the engine's own error code, when it gave one
    Text engine_message{};             // its message (GBK, at most 200 bytes), when it gave one
};

// The link-submission interface: {"remain":N,"success":M,"not_same_site":[...],"not_valid":[...]}
// or {"error":CODE,"message":"..."}.
BatchAnswer read_baidu_answer(bool answered, long status, std::string_view body);
// IndexNow: 200 or 202 taken; 400, 403, 422, 429 and 5xx refused.
BatchAnswer read_indexnow_answer(bool answered, long status, long long sent);

} // namespace sitecrawler
