#pragma once
// URLs known to have a pending row, so that url_add_if_new of a link already waiting needs no
// statement. The knowledge holds only while nothing was committed to the file since it was
// checked: the write-ahead log's index header, which changes with every commit of every
// connection (it is how SQLite's own readers see that the file changed), is compared with the
// one seen at that check.
#include <array>
#include <filesystem>
#include <string>
#include <unordered_set>

class WalIndexHeader {
public:
    using Bytes = std::array<unsigned char, 48>;
    WalIndexHeader() = default;
    ~WalIndexHeader();
    WalIndexHeader(const WalIndexHeader&) = delete;
    WalIndexHeader& operator=(const WalIndexHeader&) = delete;

    // Maps the index ("data.mdb-shm") for reading. False when there is none.
    bool watch(const std::filesystem::path& shm);
    // The header as it is now; false while it is being written or when nothing is watched.
    bool read(Bytes& header) const;

private:
    const volatile unsigned char* map_ = nullptr;
    std::size_t length_ = 0;
};

class PendingUrls {
public:
    // Whether `url` (UTF-8) is known pending, with nothing committed since the last check.
    bool known(const std::string& url, const WalIndexHeader& index) const;

    void add(const std::string& url);
    void remove(const std::string& url) { urls_.erase(url); }
    void clear() { urls_.clear(); }

    // After a check: `before` and `after` bracket it; equal, they are the state it saw.
    void checked(bool ok, const WalIndexHeader::Bytes& before, const WalIndexHeader::Bytes& after);
    // Something was committed: the next lookup checks again.
    void changed() { valid_ = false; }

private:
    std::unordered_set<std::string> urls_;
    WalIndexHeader::Bytes seen_{};
    bool valid_ = false;
};
