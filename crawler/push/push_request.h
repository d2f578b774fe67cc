#pragma once
// One batch of URLs sent to a channel and its answer read. The token goes into the request's
// address only: the address as shown (push_address_shown) leaves it out.
#include "crawler/push/push_answer.h"
#include "crawler/push/push_channel.h"

namespace sitecrawler {

// The channel's address with the site but without the token, as messages name it.
Text push_address_shown(PushChannel channel, const PushSettings& settings);

// The batch (at most batch_limit URLs, GBK) as the channel takes it; `host` is the site's host
// for IndexNow. Every wait is bounded by settings.answer_timeout_ms.
BatchAnswer send_batch(PushChannel channel, const PushSettings& settings, const Text& host,
                       const TextList& urls);

// The body of an IndexNow call: {"host":...,"key":...,"urlList":[...]}, UTF-8.
std::string indexnow_body(const Text& host, const Text& key, const TextList& urls);

} // namespace sitecrawler
