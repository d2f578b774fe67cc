#include "crawler/app/start_input_check.h"

#include <cstring>

#include "common/net/url_parts.h"
#include "common/text/charset.h"
#include "crawler/app/run_captions.h"
#include "crawler/crawl/host.h"

namespace sitecrawler {

namespace {
// Bytes of GBK (a Chinese domain) pass; spaces, controls and the delimiters of a URL do not.
bool is_host_byte(unsigned char c) {
    return c >= 0x80 ||
           (c > 0x20 && c != 0x7f && std::strchr("\"#%<>\\^`{|}/?@!$&'()*+,;=~", c) == nullptr);
}

bool is_usable_host(const Text& host) {
    if (host.empty() || host == "." || host == "..")
        return false;
    for (char c : host)
        if (!is_host_byte(static_cast<unsigned char>(c)))
            return false;
    return true;
}
} // namespace

Text start_input_error(const Text& input) {
    if (input.find("://") != Text::npos && web_scheme_of(input) == WebScheme::none)
        return "只能采集http或https网址："_gbk + input;
    const std::optional<UrlParts> parts = split_url(url_with_scheme(input));
    if (!parts || !is_usable_host(parts->host))
        return input.empty() ? refused_input_message() : refused_input_message() + "："_gbk + input;
    return {};
}

} // namespace sitecrawler
