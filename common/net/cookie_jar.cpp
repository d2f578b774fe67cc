/*
 * Keeps cookies in the engine of one easy handle and moves them in and out as text lines. Without
 * a handle, add() does nothing and lines() returns an empty list.
 */
#include "common/net/cookie_jar.h"

#include "common/net/network_init.h"

CookieJar::CookieJar() {
    init_network();
    handle_.reset(curl_easy_init());
    if (handle_)
        curl_easy_setopt(handle_.get(), CURLOPT_COOKIEFILE, ""); // the engine on, no file
}

void CookieJar::add(const std::vector<std::string>& lines) {
    if (!handle_)
        return;
    for (const std::string& line : lines)
        curl_easy_setopt(handle_.get(), CURLOPT_COOKIELIST, line.c_str());
}

std::vector<std::string> CookieJar::lines() const {
    std::vector<std::string> found;
    curl_slist* list = nullptr;
    if (!handle_ || curl_easy_getinfo(handle_.get(), CURLINFO_COOKIELIST, &list) != CURLE_OK)
        return found;
    for (const curl_slist* item = list; item != nullptr; item = item->next)
        found.emplace_back(item->data);
    // The caller owns this list, so it is freed here, after its lines were copied.
    curl_slist_free_all(list);
    return found;
}
