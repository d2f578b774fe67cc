#pragma once
// The channels a push goes through: the engine's link-submission interface ("baidu": a POST of
// URLs, one a line, to its address with the site and the owner's token) and IndexNow (a JSON
// POST with the site's key), each with its limit of URLs a call.
#include <cstddef>
#include <vector>

#include "common/text/text.h"
#include "crawler/push/push_settings.h"

namespace sitecrawler {

enum class PushChannel { baidu, indexnow };

// "baidu", "indexnow": the channel as push_record keeps it.
Text push_channel_name(PushChannel channel);
// The most URLs one call takes: 2,000 and 10,000.
std::size_t batch_limit(PushChannel channel);

// The channels whose address set.ini gives (not empty), in the order above.
std::vector<PushChannel> channels_on(const PushSettings& settings);
// Those of them that have what a call needs: site and token; the key.
std::vector<PushChannel> channels_ready(const PushSettings& settings);

} // namespace sitecrawler
