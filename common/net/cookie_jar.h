#pragma once
// A cookie store of its own, apart from the process-wide one (curl_share.h): a service whose
// session must never meet the cookies of the crawled sites, nor they its. Its requests go through
// one easy handle of its own, whose cookie engine holds the cookies. One thread at a time.
#include <string>
#include <vector>

#include "common/net/curl_share.h"

class CookieJar {
public:
    CookieJar();
    CookieJar(const CookieJar&) = delete;
    CookieJar& operator=(const CookieJar&) = delete;

    // The handle its requests use; null when libcurl cannot make one.
    CURL* handle() const { return handle_.get(); }
    // Adds cookies given as lines of the cookie-file format (a "#HttpOnly_" mark included).
    void add(const std::vector<std::string>& lines);
    // Every cookie it holds, one cookie-file line each, in libcurl's order.
    std::vector<std::string> lines() const;

private:
    EasyHandle handle_;
};
