#pragma once
// The alert's JSON document POSTed to the address of setting alert_webhook_url: tried once and
// retried 3 times, the waits between tries settable (alert_retry_wait_ms) and cut short by a
// stop, each try bounded, so that all of it ends within about a minute.
#include <string>

#include "common/platform/wait.h"
#include "crawler/watch/watch_settings.h"

namespace sitecrawler {

inline constexpr int alert_tries = 4; // the first and 3 retries
// A try that has not ended after this long counts as failed.
inline constexpr int alert_try_timeout_ms = 10000;

struct WebhookOutcome {
    bool delivered = false; // a 2xx answer came
    int tries = 0;
    long last_status = 0; // the last answer's status, 0 when none came
};

// `json` (UTF-8) to `url`, an http or https address.
WebhookOutcome post_alert(const std::string& url, const std::string& json,
                          const WaitRange& retry_wait, InterruptibleWait& wait);

} // namespace sitecrawler
