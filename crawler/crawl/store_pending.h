#pragma once
// URLs known to have a pending row, so that url_add_if_new of a link already waiting needs no
// lookup. The connection forgets them whenever another connection committed (PRAGMA
// data_version), and keeps them true for its own writes.
#include <string>
#include <unordered_set>

class PendingUrls {
public:
    bool contains(const std::string& url) const { return urls_.count(url) != 0; }
    void add(const std::string& url);
    void remove(const std::string& url) { urls_.erase(url); }
    void clear() { urls_.clear(); }

private:
    std::unordered_set<std::string> urls_;
};
