#include "crawler/crawl/store_pending.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

namespace {
// The index holds two copies of its 48-byte header; a writer writes the second, then the first.
constexpr std::size_t header_size = 48;
// More pending URLs than any site gives: past this the set starts over instead of growing.
constexpr std::size_t url_limit = 2000000;
} // namespace

WalIndexHeader::~WalIndexHeader() {
    if (map_)
        ::munmap(const_cast<unsigned char*>(map_), length_);
}

bool WalIndexHeader::watch(const std::filesystem::path& shm) {
    const int fd = ::open(shm.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    if (::fstat(fd, &status) != 0 || status.st_size < static_cast<off_t>(2 * header_size)) {
        ::close(fd);
        return false;
    }
    void* map = ::mmap(nullptr, 2 * header_size, PROT_READ, MAP_SHARED, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
        return false;
    map_ = static_cast<const volatile unsigned char*>(map);
    length_ = 2 * header_size;
    return true;
}

bool WalIndexHeader::read(Bytes& header) const {
    if (!map_)
        return false;
    // Read in the opposite order of the writer: the first copy, then the second.
    std::atomic_thread_fence(std::memory_order_acquire);
    for (std::size_t i = 0; i < header_size; ++i)
        header[i] = map_[i];
    std::atomic_thread_fence(std::memory_order_acquire);
    for (std::size_t i = 0; i < header_size; ++i)
        if (map_[header_size + i] != header[i])
            return false;
    return header[12] == 1; // isInit
}

bool PendingUrls::known(const std::string& url, const WalIndexHeader& index) const {
    WalIndexHeader::Bytes now;
    return valid_ && index.read(now) && now == seen_ && urls_.count(url) != 0;
}

void PendingUrls::add(const std::string& url) {
    if (urls_.size() >= url_limit)
        urls_.clear();
    urls_.insert(url);
}

void PendingUrls::checked(bool ok, const WalIndexHeader::Bytes& before,
                          const WalIndexHeader::Bytes& after) {
    valid_ = ok && before == after;
    seen_ = before;
}
