/*
 * Decodes gzip data held in memory with zlib, up to a size the caller sets. gunzip drives one
 * inflate stream through a fixed chunk, appending each piece to the result and restarting the
 * stream at each further member that is_gzip recognises. Whatever stops it early, the content
 * decoded so far is returned with complete left false.
 */
#include "crawler/crawl/gzip_body.h"

#include <zlib.h>

namespace sitecrawler {

namespace {
constexpr int gzip_window_bits = 16 + MAX_WBITS; // a gzip header and trailer, not zlib's
constexpr std::size_t chunk_size = 64 * 1024;

// One inflate stream, ended on every path.
class Inflater {
public:
    Inflater() { ready_ = inflateInit2(&stream_, gzip_window_bits) == Z_OK; }
    ~Inflater() {
        if (ready_)
            inflateEnd(&stream_);
    }
    // A copy would share zlib's internal state and end it twice.
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    bool ready() const { return ready_; }
    z_stream& stream() { return stream_; }

private:
    z_stream stream_{};
    bool ready_ = false;
};
} // namespace

bool is_gzip(std::string_view body) {
    return body.starts_with("\x1f\x8b");
}

GunzipResult gunzip(std::string_view body, std::size_t max_size) {
    GunzipResult result;
    Inflater inflater;
    if (!inflater.ready())
        return result;
    z_stream& stream = inflater.stream();
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
    stream.avail_in = static_cast<uInt>(std::min<std::size_t>(body.size(), UINT32_MAX));
    char chunk[chunk_size];
    while (result.content.size() < max_size) {
        // With max_size 100000 the first pass offers 65536 bytes and the second at most 34464, so
        // content never exceeds the limit.
        const std::size_t room = std::min(chunk_size, max_size - result.content.size());
        stream.next_out = reinterpret_cast<Bytef*>(chunk);
        stream.avail_out = static_cast<uInt>(room);
        const int status = inflate(&stream, Z_NO_FLUSH);
        result.content.append(chunk, room - stream.avail_out);
        if (status == Z_STREAM_END) {
            // Concatenated members are one content (RFC 1952, section 2.2).
            if (!is_gzip({reinterpret_cast<const char*>(stream.next_in), stream.avail_in})) {
                // Trailing bytes without the gzip magic, such as padding, are ignored.
                result.complete = true;
                break;
            }
            // The reset keeps next_in and avail_in, so decoding goes on at the next member's
            // header.
            if (inflateReset(&stream) != Z_OK)
                break;
        } else if (status != Z_OK) {
            break; // corrupt data, or Z_BUF_ERROR: the input ended inside a member
        }
    }
    return result;
}

} // namespace sitecrawler
