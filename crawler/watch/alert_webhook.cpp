/*
 * Posts one JSON document over HTTP and repeats the try until a 2xx answer comes, alert_tries
 * tries are used up or the wait between two tries is cut short. The same request serves each try,
 * and the outcome tells how the last one ended.
 */
#include "crawler/watch/alert_webhook.h"

#include <random>

#include "common/net/curl_transfer.h"

namespace sitecrawler {

WebhookOutcome post_alert(const std::string& url, const std::string& json,
                          const WaitRange& retry_wait, InterruptibleWait& wait) {
    TransferRequest request;
    request.url = url;
    request.post = true;
    request.post_data = json;
    request.headers = {"Content-Type: application/json"};
    request.connect_timeout_ms = alert_try_timeout_ms;
    request.receive_timeout_ms = alert_try_timeout_ms;
    request.total_timeout_ms = alert_try_timeout_ms;
    request.keep_body = false; // the answer's status is all that counts
    std::mt19937 random{std::random_device{}()};
    WebhookOutcome outcome;
    while (outcome.tries < alert_tries) {
        if (outcome.tries > 0 && !wait.wait_ms(retry_wait.pick(random)))
            break; // stopped
        ++outcome.tries;
        const TransferResult result = perform_transfer(request);
        // A try without an answer sets this back to 0, so a 503 followed by a timeout reports 0,
        // not 503.
        outcome.last_status = result.answered ? result.status : 0;
        if (result.answered && result.status >= 200 && result.status <= 299) {
            outcome.delivered = true;
            break;
        }
    }
    return outcome;
}

} // namespace sitecrawler
