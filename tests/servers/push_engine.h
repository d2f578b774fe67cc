#pragma once
// A fake of the engines' submission interfaces on 127.0.0.1: the link-submission interface at
// /urls (a POST of URLs, one a line, with ?site=&token=) and IndexNow at /indexnow (a JSON POST).
// By default every batch is taken: /urls answers {"remain":R,"success":N} with the day's quota R
// counting down, and {"error":400,"message":"over quota"} once it is spent; /indexnow answers 200.
// Scripted replies (an error, a slow or a dropped answer) go first, one per call.
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "tests/servers/raw_server.h"

class FakePushEngine {
public:
    FakePushEngine();
    void start();

    std::string baidu_url() const;    // "http://127.0.0.1:PORT/urls"
    std::string indexnow_url() const; // "http://127.0.0.1:PORT/indexnow"

    // The day's quota of the link-submission interface (default 100000).
    void set_remain(long long remain);
    // The reply to the next call not yet scripted.
    void answer_next(RawReply reply);

    // {"error":CODE,"message":MESSAGE} with HTTP status `status`.
    static RawReply error_answer(int status, int code, const std::string& message);
    // {"remain":R,"success":N,"not_same_site":[...]} for a batch taken in part.
    static RawReply taken_answer(long long remain, long long success,
                                 const std::vector<std::string>& not_same_site = {});

    std::vector<RawRequest> requests() const;
    // The URLs of every call, in order: a body's lines, or an IndexNow body's urlList.
    std::vector<std::vector<std::string>> batches() const;

private:
    RawReply reply(const RawRequest& request);
    RawReply default_reply(const RawRequest& request);

    mutable std::mutex mutex_;
    std::deque<RawReply> script_;
    long long remain_ = 100000;
    RawServer server_;
};

// The URLs a call sent.
std::vector<std::string> pushed_urls(const RawRequest& request);
