#include "crawler/push/push_channel.h"

namespace sitecrawler {

Text push_channel_name(PushChannel channel) {
    return channel == PushChannel::baidu ? "baidu" : "indexnow";
}

std::size_t batch_limit(PushChannel channel) {
    return channel == PushChannel::baidu ? 2000 : 10000;
}

std::vector<PushChannel> channels_on(const PushSettings& settings) {
    std::vector<PushChannel> channels;
    if (!settings.baidu_push_url.empty())
        channels.push_back(PushChannel::baidu);
    if (!settings.indexnow_url.empty())
        channels.push_back(PushChannel::indexnow);
    return channels;
}

std::vector<PushChannel> channels_ready(const PushSettings& settings) {
    std::vector<PushChannel> ready;
    for (PushChannel channel : channels_on(settings))
        if (channel == PushChannel::baidu ? !settings.site.empty() && !settings.token.empty()
                                          : !settings.indexnow_key.empty())
            ready.push_back(channel);
    return ready;
}

} // namespace sitecrawler
