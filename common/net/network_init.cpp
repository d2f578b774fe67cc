#include "common/net/network_init.h"

#include <curl/curl.h>

void init_network() {
    static const CURLcode code = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)code; // a failed set-up shows in the requests themselves, which then fail
}
