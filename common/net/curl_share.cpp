/*
 * Creates the easy and multi handles for transfers and ties the easy ones to one process-wide
 * share. shared_handle() and new_multi() both go through process_share() first, which sets up
 * libcurl and the share once. Handles kept per thread are made on first use and freed when the
 * thread ends.
 */
#include "common/net/curl_share.h"

#include <array>
#include <mutex>

#include "common/net/network_init.h"

namespace {

class ProcessShare {
public:
    ProcessShare() {
        init_network();
        share_ = curl_share_init();
        if (share_ == nullptr) {
            return;
        }
        // The lock callbacks are in place before any data is shared, as handles on several threads
        // will use it.
        curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, lock);
        curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, unlock);
        curl_share_setopt(share_, CURLSHOPT_USERDATA, this);
        for (curl_lock_data data : {CURL_LOCK_DATA_COOKIE, CURL_LOCK_DATA_DNS,
                                    CURL_LOCK_DATA_SSL_SESSION, CURL_LOCK_DATA_CONNECT}) {
            curl_share_setopt(share_, CURLSHOPT_SHARE, data);
        }
    }
    CURLSH* get() const { return share_; }

private:
    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* self) {
        // One mutex for each kind of data, so a DNS lookup does not wait for the cookies; readers
        // exclude each other too.
        static_cast<ProcessShare*>(self)->locks_[index(data)].lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* self) {
        static_cast<ProcessShare*>(self)->locks_[index(data)].unlock();
    }
    static std::size_t index(curl_lock_data data) {
        return data >= 0 && data < CURL_LOCK_DATA_LAST ? static_cast<std::size_t>(data) : 0;
    }

    CURLSH* share_ = nullptr;
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks_;
};

// Lives until the process ends: handles of threads still running may use it at exit.
CURLSH* process_share() {
    static ProcessShare* share = new ProcessShare;
    return share->get();
}

} // namespace

EasyHandle shared_handle(CookieMode mode) {
    CURLSH* share = process_share();
    EasyHandle handle(curl_easy_init());
    if (handle == nullptr) {
        return handle;
    }
    // Without a share the handle still works, but keeps its cookies and connections to itself.
    if (share != nullptr) {
        curl_easy_setopt(handle.get(), CURLOPT_SHARE, share);
    }
    if (mode == CookieMode::stored) {
        curl_easy_setopt(handle.get(), CURLOPT_COOKIEFILE, ""); // the engine on, no file
    }
    return handle;
}

MultiHandle new_multi() {
    process_share(); // libcurl's global state first
    return MultiHandle(curl_multi_init());
}

CURLM* thread_multi() {
    thread_local MultiHandle stored;
    // A failed creation leaves null, so the next call on this thread tries again.
    if (stored == nullptr) {
        stored = new_multi();
    }
    return stored.get();
}

CURL* thread_handle(CookieMode mode) {
    // Apart, because a handle whose cookie engine was on once cannot switch it off again.
    thread_local EasyHandle stored;
    thread_local EasyHandle plain;
    EasyHandle& handle = mode == CookieMode::stored ? stored : plain;
    if (handle == nullptr) {
        handle = shared_handle(mode);
    }
    return handle.get();
}

const DefaultTrust& default_trust() {
    static const DefaultTrust trust = [] {
        DefaultTrust found;
        CURL* curl = curl_easy_init();
        char* text = nullptr;
        if (curl != nullptr && curl_easy_getinfo(curl, CURLINFO_CAINFO, &text) == CURLE_OK &&
            text != nullptr) {
            // Copied, because the text belongs to the handle that is freed below.
            found.ca_file = text;
        }
        // Cleared so that the file's name cannot be taken for the path.
        text = nullptr;
        if (curl != nullptr && curl_easy_getinfo(curl, CURLINFO_CAPATH, &text) == CURLE_OK &&
            text != nullptr) {
            found.ca_path = text;
        }
        curl_easy_cleanup(curl);
        return found;
    }();
    return trust;
}
