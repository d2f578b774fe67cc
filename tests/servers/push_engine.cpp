/*
 * Answers submission calls and works out which URLs each call carried. The server passes a request
 * to reply, which uses up the scripted answers first and then falls back to default_reply, where
 * the line-based interface spends the quota and IndexNow does not. mutex_ guards the script and
 * the quota, since a test may change them while the server's thread answers. The calls themselves
 * are stored by the server, and batches derives its lists from them on demand.
 */
#include "tests/servers/push_engine.h"

#include <algorithm>
#include <sstream>

namespace {
const char* json_type = "Content-Type: application/json\r\n";

// Items are not escaped, so they must hold no quote or backslash. Two items a and b give
// ["a","b"], and no items give [].
std::string json_list(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& item : items)
        list += (list.empty() ? "\"" : ",\"") + item + "\"";
    return "[" + list + "]";
}

bool is_indexnow(const RawRequest& request) {
    return request.head.find(" /indexnow") != std::string::npos;
}

std::vector<std::string> body_lines(const std::string& body) {
    std::vector<std::string> lines;
    std::istringstream in(body);
    // Skipping empty lines keeps blank ones from counting as URLs against the quota.
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            lines.push_back(line);
    return lines;
}

// The strings of the JSON array after "urlList": (the body that indexnow_body writes).
std::vector<std::string> url_list(const std::string& body) {
    std::vector<std::string> urls;
    std::size_t at = body.find("\"urlList\":[");
    if (at == std::string::npos)
        return urls;
    // 11 is the length of "urlList":[ with its quotes, so `at` lands on the first item's opening
    // quote, or on ] when the list is empty.
    at += 11;
    while (at < body.size() && body[at] == '"') {
        const std::size_t end = body.find('"', at + 1);
        if (end == std::string::npos)
            break;
        urls.push_back(body.substr(at + 1, end - at - 1));
        at = end + 1;
        if (at < body.size() && body[at] == ',')
            ++at;
    }
    return urls;
}
} // namespace

std::vector<std::string> pushed_urls(const RawRequest& request) {
    return is_indexnow(request) ? url_list(request.body) : body_lines(request.body);
}

// server_ is the last member, so it is destroyed first and joins its thread while the mutex and
// the script that reply uses still exist.
FakePushEngine::FakePushEngine()
    : server_([this](const RawRequest& request) { return reply(request); }) {}

void FakePushEngine::start() {
    server_.start();
}

std::string FakePushEngine::baidu_url() const {
    return server_.url("/urls");
}

std::string FakePushEngine::indexnow_url() const {
    return server_.url("/indexnow");
}

void FakePushEngine::set_remain(long long remain) {
    std::lock_guard lock(mutex_);
    remain_ = remain;
}

void FakePushEngine::answer_next(RawReply reply) {
    std::lock_guard lock(mutex_);
    script_.push_back(std::move(reply));
}

RawReply FakePushEngine::error_answer(int status, int code, const std::string& message) {
    return RawReply::http(
        std::to_string(status) + " Error",
        "{\"error\":" + std::to_string(code) + ",\"message\":\"" + message + "\"}", json_type);
}

RawReply FakePushEngine::taken_answer(long long remain, long long success,
                                      const std::vector<std::string>& not_same_site) {
    return RawReply::http(
        "200 OK",
        "{\"remain\":" + std::to_string(remain) + ",\"success\":" + std::to_string(success) +
            ",\"not_same_site\":" + json_list(not_same_site) + ",\"not_valid\":[]}",
        json_type);
}

std::vector<RawRequest> FakePushEngine::requests() const {
    return server_.requests();
}

std::vector<std::vector<std::string>> FakePushEngine::batches() const {
    std::vector<std::vector<std::string>> batches;
    for (const RawRequest& request : requests())
        batches.push_back(pushed_urls(request));
    return batches;
}

RawReply FakePushEngine::reply(const RawRequest& request) {
    {
        // The lock ends with this block because default_reply takes the same non-recursive mutex.
        std::lock_guard lock(mutex_);
        if (!script_.empty()) {
            RawReply scripted = std::move(script_.front());
            script_.pop_front();
            return scripted;
        }
    }
    return default_reply(request);
}

RawReply FakePushEngine::default_reply(const RawRequest& request) {
    if (is_indexnow(request))
        return RawReply::http("200 OK", "");
    std::lock_guard lock(mutex_);
    if (remain_ <= 0)
        return error_answer(400, 400, "over quota");
    const auto sent = static_cast<long long>(body_lines(request.body).size());
    // With 3 left and 5 URLs sent, 3 are taken and the answer says remain 0, success 3; the next
    // call is over quota.
    const long long taken = std::min(sent, remain_);
    remain_ -= taken;
    return taken_answer(remain_, taken);
}
